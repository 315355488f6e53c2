#include "app/viewer/UIZoomLevel.h"

#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace app {

void UIZoomLevel::awake() {
    hide();
}

void UIZoomLevel::hide() {
    if (group != nullptr) {
        group->setAlpha(0.0f);
        group->blocksRaycasts = false;
    }
    isShown = false;
}

void UIZoomLevel::onEnable() {
    engine::Sink<float>* source = scaleUpdates;
    if (source == nullptr) {
        if (auto* pinch = PinchScaleManager::Instance()) {
            source = &pinch->OnScaleUpdate;
        }
    }
    if (source != nullptr) {
        mConnection = source->connect([this](float v) { OnScaleUpdate(v); });
    }
}

void UIZoomLevel::onDisable() {
    mConnection.disconnect();
    hide();
    stopRoutine(fadeRoutine);
    fadeRoutine.reset();
    fadeout = false;
    timeSinceChange = 0.0f;
}

void UIZoomLevel::OnScaleUpdate(float value) {
    if (group != nullptr) {
        group->setAlpha(1.0f);
        group->blocksRaycasts = true;
    }
    isShown = true;
    timeSinceChange = 0.0f;
    if (textField != nullptr) {
        textField->text = fmt::format("{} %", engine::math::roundToInt(value * 100.0f));
    }
}

void UIZoomLevel::update() {
    if (!isShown) {
        return;
    }
    timeSinceChange += engine::Time::deltaTime();
    if (timeSinceChange > fadeOutCooldown && !fadeout) {
        fadeout = true;
        fadeRoutine = startRoutine(FadeOut());
    }
}

engine::Routine UIZoomLevel::FadeOut() {
    while (true) {
        float a = group != nullptr ? group->alpha() - engine::Time::deltaTime() : 0.0f;
        if (group != nullptr) {
            group->setAlpha(a);
        }
        if (a <= 0.0f) {
            hide();
            fadeout = false;
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void UIZoomLevel::remapReferences(const engine::CloneMap& map) {
    map.remap(textField);
    map.remap(group);
}

} // namespace app
