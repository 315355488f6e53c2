/*
 * Slides a panel between hidden and out by moving one position value and deriving the anchored x
 * from it. SetIsOut records the wanted state and starts SlideRoutine, which puts each step through
 * setPosition; InstaHide jumps to the hidden end instead. Both stop a running slide first, and a
 * new slide carries on from the position already reached.
 */
#include "app/widgets/SlidePanel.h"

#include "app/shared/AnimationCurveManager.h"
#include "app/shared/UIScreen.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace app {

using engine::EndOfFrame;
using engine::Routine;
using engine::Time;

namespace {
float easeInOut(float t) {
    return AnimationCurveManager::Instance != nullptr ? AnimationCurveManager::Instance->EaseInOut.evaluate(t)
                                                      : engine::math::smoothstep(0.0f, 1.0f, t);
}
} // namespace

void SlidePanel::awake() {
    mScroll = node().getComponentInChildren<engine::ui::ScrollRect>(true);
    Instance.publish(*this);
}

void SlidePanel::onDestroy() {
    Instance.withdraw(*this);
}

void SlidePanel::setPosition(float value) {
    mPosition = value;
    auto* rt = getComponent<engine::ui::RectTransform>();
    if (rt == nullptr) {
        return;
    }
    engine::Vec2 p = rt->anchoredPosition();
    // With a width of 300 and a curve from 0 to 1, position 0 gives x = 150 and position 1 gives x
    // = -150, one full width apart.
    p.x = (0.5f - easeInOut(mPosition)) * rt->size().x;
    rt->setAnchoredPosition(p);
}

void SlidePanel::MakeLayoutHappy() {
    setPosition(mPosition);
}

void SlidePanel::SetIsOut(bool out) {
    if (out == mIsOut) {
        return;
    }
    mIsOut = out;
    stopAllRoutines();
    if (out) {
        if (mScroll != nullptr) {
            mScroll->setVerticalNormalizedPosition(1.0f);
        }
        node().setActive(true);
        startRoutine(SlideRoutine(1.0f, false));
        if (background != nullptr) {
            background->Show(ScreenTransition::Fade, nullptr, 0.25f, false);
        }
    } else if (node().activeInHierarchy()) {
        startRoutine(SlideRoutine(0.0f, true));
        if (background != nullptr) {
            background->Hide(ScreenTransition::Fade, nullptr, 0.25f);
        }
    }
}

void SlidePanel::InstaHide() {
    stopAllRoutines();
    setPosition(0.0f);
    mIsOut = false;
    node().setActive(false);
}

Routine SlidePanel::SlideRoutine(float targetPos, bool disable) {
    float direction = targetPos >= mPosition ? 1.0f : -1.0f;
    while (direction > 0.0f ? mPosition < targetPos : mPosition > targetPos) {
        co_await EndOfFrame{};
        float next = mPosition + speed * direction * Time::deltaTime();
        // Clamping lands the last step exactly on the target: at speed 2 and a frame of 0.1 s, 0.9
        // would become 1.1 but is held at 1, which ends the loop.
        setPosition(direction > 0.0f ? std::min(next, targetPos) : std::max(next, targetPos));
    }
    if (disable) {
        node().setActive(false);
    }
}

void SlidePanel::remapReferences(const engine::CloneMap& map) {
    map.remap(background);
    // Dropped instead of remapped, since awake looks the scroll view up below its own node.
    mScroll = nullptr;
}

} // namespace app
