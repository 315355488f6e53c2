#include "app/content/UIPopupEvents.h"

#include "app/shared/Nodes.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace app {

void UIPopupEvents::awake() {
    mStatus = EventManager::OnDataStatusEvent.connect(this, &UIPopupEvents::OnDataStatus);
}

void UIPopupEvents::OnDataStatus(EventType type, EventStatus status, bool success,
                                 const std::string& message) {
    toGoWelcomeScreen = false;
    if (status != EventStatus::Response || success) {
        return;
    }
    bool retry = true;
    std::string info;
    switch (type) {
    case EventType::Server:
        info = message;
        break;
    case EventType::XML:
        info = "Server XML Data Error.";
        break;
    case EventType::Data:
        info = "Local Data Error.";
        break;
    case EventType::AssetbundleData:
        info = "Error downloading: " + message;
        toGoWelcomeScreen = true;
        retry = false;
        break;
    default:
        return;
    }
    SetPopupEvent(info, !retry);
    for (engine::ui::Button* b : dismissPopupButtons) {
        if (b == nullptr) {
            continue;
        }
        b->OnClick.add([this] { DismissPopupEvent(); });
        if (retry) {
            b->OnClick.add([this] {
                if (retryLaunch) {
                    retryLaunch();
                }
            });
        }
    }
}

void UIPopupEvents::SetPopupEvent(const std::string& info, bool useRegularPopup) {
    showNode(popupEvent, true);
    if (popupMessage != nullptr) {
        popupMessage->text = info;
    }
    int shown = useRegularPopup ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        showNode(backgrounds[static_cast<std::size_t>(i)], i == shown);
        showNode(buttonParents[static_cast<std::size_t>(i)], i == shown);
    }
    for (engine::ui::Button* b : dismissPopupButtons) {
        if (b != nullptr) {
            b->OnClick.removeAll();
        }
    }
    if (!mShown && popupEvent != nullptr) {
        engine::Log::info("Overlay shown: " + popupEvent->name);
    }
    mShown = true;
}

void UIPopupEvents::DismissPopupEvent() {
    showNode(popupEvent, false);
    showNode(backgrounds[0], false);
    showNode(backgrounds[1], false);
    if (mShown && popupEvent != nullptr) {
        engine::Log::info("Overlay hidden: " + popupEvent->name);
    }
    mShown = false;
    if (toGoWelcomeScreen && showWelcomeScreen) {
        showWelcomeScreen();
    }
}

void UIPopupEvents::remapReferences(const engine::CloneMap& map) {
    map.remap(popupEvent);
    map.remap(popupMessage);
    for (auto& n : backgrounds) {
        map.remap(n);
    }
    for (auto& n : buttonParents) {
        map.remap(n);
    }
    map.remap(dismissPopupButtons);
}

} // namespace app
