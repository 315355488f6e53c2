/*
 * Three routines drive the indicator: a fade of the whole group, a loop for the arrow's height and
 * a loop for the shadow's scale. Show and Hide stop the running ones before starting others, so no
 * two write the same value.
 */
#include "app/ar/FloatingObject.h"

#include "app/simulation/LookAt.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace app {

namespace {
constexpr float FADE_IN = 0.2f;
constexpr float FADE_OUT = 0.05f;
constexpr float ARROW_RISE = 0.05f;
constexpr float SHADOW_SHRINK = 0.75f;
} // namespace

void FloatingObject::awake() {
    // The group must be known before Hide starts its fade, because setAlpha drops values while it
    // is null.
    group = getComponent<engine::ui::CanvasGroup>();
    Hide();
}

void FloatingObject::followCamera(bool on) {
    // Looked up when needed: the arrow may be set after this component came to life.
    if (arrowFollowCamera == nullptr && Arrow != nullptr) {
        arrowFollowCamera = Arrow->node().getComponent<LookAt>();
    }
    if (arrowFollowCamera != nullptr) {
        arrowFollowCamera->followTarget = on;
    }
}

void FloatingObject::setAlpha(float alpha) {
    if (group != nullptr) {
        group->setAlpha(alpha);
    }
}

void FloatingObject::Show() {
    mOn = true;
    followCamera(true);
    stopRoutine(mFade);
    // The fade starts from 0 whatever the current alpha is, so a caller that asks repeatedly
    // should check isON first.
    mFade = startRoutine(tweenRoutines.Tweenfloat(
        0.0f, 1.0f, FADE_IN, [this](float a) { setAlpha(a); }, nullptr, nullptr));
    stopRoutine(mArrowLoop);
    stopRoutine(mShadowLoop);
    if (Arrow != nullptr) {
        Arrow->setAnchoredPosition({0.0f, 0.0f});
        mArrowLoop = startRoutine(tweenRoutines.LoopFloat(
            0.0f, ARROW_RISE, arrowLerpTimer,
            [this](float y) {
                Arrow->setAnchoredPosition({0.0f, y});
            },
            nullptr));
    }
    // Both loops start together with the same leg time, so the shadow is smallest, at 0.75, when
    // the arrow is highest, at 0.05.
    if (Shadow != nullptr) {
        Shadow->node().transform.setLocalScale(engine::Vec3(1.0f));
        mShadowLoop = startRoutine(tweenRoutines.LoopFloat(
            1.0f, SHADOW_SHRINK, arrowLerpTimer,
            [this](float s) { Shadow->node().transform.setLocalScale(engine::Vec3(s)); }, nullptr));
    }
}

void FloatingObject::Hide() {
    mOn = false;
    followCamera(false);
    stopRoutine(mFade);
    mFade = startRoutine(tweenRoutines.Tweenfloat(
        1.0f, 0.0f, FADE_OUT, [this](float a) { setAlpha(a); }, nullptr, nullptr));
    // The loops stop in mid-motion; Show puts arrow and shadow back to their starting pose.
    stopRoutine(mArrowLoop);
    stopRoutine(mShadowLoop);
}

void FloatingObject::remapReferences(const engine::CloneMap& map) {
    map.remap(Arrow);
    map.remap(Shadow);
}

} // namespace app
