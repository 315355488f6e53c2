/*
 * Resizes a panel between sizeMinimized and sizeMaximized, at once through InstantSize or over
 * several frames through ChangeSizeRoutine. The current height is kept only in the RectTransform
 * and read back from there. Both ways stop a running resize before setting a height, and both do
 * nothing while mIsMaximizeable is off.
 */
#include "app/widgets/SlidePanelMinimizeable.h"

#include "app/shared/AnimationCurveManager.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace app {

using engine::EndOfFrame;
using engine::Routine;
using engine::Time;

float SlidePanelMinimizeable::height() const {
    auto* rt = getComponent<engine::ui::RectTransform>();
    return rt != nullptr ? rt->size().y : 0.0f;
}

void SlidePanelMinimizeable::setHeight(float h) {
    if (auto* rt = getComponent<engine::ui::RectTransform>()) {
        rt->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, h);
    }
}

void SlidePanelMinimizeable::setIsMaximizeable(bool on) {
    if (!on) {
        // Has to come before the flag is cleared, because InstantSize ignores calls once it is
        // off.
        InstantSize(false);
    }
    mIsMaximizeable = on;
}

void SlidePanelMinimizeable::InstantSize(bool maximize) {
    if (!mIsMaximizeable) {
        return;
    }
    stopAllRoutines();
    setHeight(maximize ? sizeMaximized : sizeMinimized);
}

void SlidePanelMinimizeable::ChangeSize(bool maximize, bool instantChange) {
    if (!mIsMaximizeable) {
        return;
    }
    if (instantChange) {
        // A resize still running would overwrite the height in its next step.
        InstantSize(maximize);
        return;
    }
    stopAllRoutines();
    startRoutine(ChangeSizeRoutine(maximize));
}

Routine SlidePanelMinimizeable::ChangeSizeRoutine(bool maximize) {
    float range = sizeMaximized - sizeMinimized;
    // Progress starts from the present height: between 200 and 360, a panel at 280 starts at 0.5
    // and needs half of transitionTime. Equal sizes would divide by zero, so they give 1.
    float v = range != 0.0f ? (height() - sizeMinimized) / range : 1.0f;
    float sign = maximize ? 1.0f : -1.0f;
    while (maximize ? height() < sizeMaximized : height() > sizeMinimized) {
        v += Time::deltaTime() * sign / transitionTime;
        const AnimationCurveManager* curves = AnimationCurveManager::Instance;
        float eased =
            curves != nullptr ? curves->EaseInOut.evaluate(v) : engine::math::smoothstep(0.0f, 1.0f, v);
        setHeight(sizeMinimized + eased * range);
        co_await EndOfFrame{};
    }
}

} // namespace app
