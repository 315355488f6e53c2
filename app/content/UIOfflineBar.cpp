#include "app/content/UIOfflineBar.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

void UIOfflineBar::awake() {
    if (connectionUpdates != nullptr) {
        mConnection = connectionUpdates->connect(this, &UIOfflineBar::OnConnectionUpdate);
    }
}

void UIOfflineBar::start() {
    offlinebarYStart = barY();
    mStatus = EventManager::OnDataStatusEvent.connect(this, &UIOfflineBar::OnDataStatus);
    if (homeViewOpened != nullptr) {
        mHome = homeViewOpened->connect(this, &UIOfflineBar::OnHomeViewOpened);
    }
}

float UIOfflineBar::barY() {
    return offlineBar != nullptr ? offlineBar->anchoredPosition().y : 0.0f;
}

void UIOfflineBar::placeBar(float y) {
    if (offlineBar != nullptr) {
        offlineBar->setAnchoredPosition({offlineBar->anchoredPosition().x, y});
    }
}

void UIOfflineBar::logShown(bool shown) {
    if (shown != mLoggedShown && offlineBar != nullptr) {
        mLoggedShown = shown;
        engine::Log::info(std::string(shown ? "Overlay shown: " : "Overlay hidden: ") +
                          offlineBar->node().name);
    }
}

void UIOfflineBar::OnConnectionUpdate(bool connected) {
    if (connected) {
        return;
    }
    MoveOfflineBar(true, false);
    // Later moves come from the data events and the home view.
    mConnection.disconnect();
}

void UIOfflineBar::OnDataStatus(EventType type, EventStatus status, bool, const std::string&) {
    if (!offline() || isOfflineBarDisabled || status != EventStatus::Response) {
        return;
    }
    if (type == EventType::ModelData) {
        MoveOfflineBar(true, false);
    } else if (type == EventType::ImageData) {
        MoveOfflineBar(true, true);
    }
}

void UIOfflineBar::OnHomeViewOpened() {
    if (offline() && !isOfflineBarDisabled) {
        MoveOfflineBar(true, false);
    }
}

void UIOfflineBar::MoveOfflineBar(bool moveDown, bool isProductSelectionScreen) {
    stopRoutine(mRoutine);
    mRoutine = {};
    if (!node().activeInHierarchy()) {
        return;
    }
    if (moveDown) {
        breakBarRoutine = false;
        mRoutine = startRoutine(down(isProductSelectionScreen));
    } else {
        mRoutine = startRoutine(up(offlineBarTimeout));
    }
}

engine::Routine UIOfflineBar::down(bool productTexts) {
    if (header != nullptr) {
        header->text = productTexts ? headerProductView : headerHomeScreen;
    }
    if (infoText != nullptr) {
        infoText->text = productTexts ? messageProductView : messageHomeScreen;
    }
    if (isOfflineBarMovedDown) {
        // Already down: the new message gets the bar's full time again before it goes up.
        mRoutine = {};
        MoveOfflineBar(false, false);
        co_return;
    }
    logShown(true);
    float height = offlineBar != nullptr ? offlineBar->rect().height : 0.0f;
    float yEnd = offlinebarYStart - height;
    float t = 0.0f;
    for (;;) {
        if (isOfflineBarMovedDown) {
            co_return;
        }
        if (breakBarRoutine) {
            DisableOfflineBar();
            co_return;
        }
        t += 2.0f * engine::Time::deltaTime();
        float y = engine::math::smoothstep(offlinebarYStart, yEnd, t);
        placeBar(y);
        if (y <= yEnd) {
            isOfflineBarMovedDown = true;
            mRoutine = {};
            MoveOfflineBar(false, false);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine UIOfflineBar::up(float timeout) {
    co_await engine::Seconds{timeout};
    float yFrom = barY();
    float t = 0.0f;
    while (isOfflineBarMovedDown) {
        t += 2.0f * engine::Time::deltaTime();
        float y = engine::math::smoothstep(yFrom, offlinebarYStart, t);
        placeBar(y);
        isOfflineBarMovedDown = y < offlinebarYStart;
        co_await engine::NextFrame{};
    }
    logShown(false);
}

void UIOfflineBar::DisableOfflineBar() {
    placeBar(offlinebarYStart);
    isOfflineBarMovedDown = false;
    breakBarRoutine = true;
    isOfflineBarDisabled = true;
    logShown(false);
}

void UIOfflineBar::remapReferences(const engine::CloneMap& map) {
    map.remap(offlineBar);
    map.remap(header);
    map.remap(infoText);
}

} // namespace app
