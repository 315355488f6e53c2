#pragma once

#include "app/widgets/TweenRoutines.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
} // namespace engine::ui

namespace app {

class LookAt;

// The placement indicator: an arrow bobbing over a pulsing shadow on the floor, faded in and out as a
// group. The arrow turns to face the camera about the vertical axis while it is shown.
class FloatingObject : public engine::Behaviour<FloatingObject> {
public:
    engine::ui::RectTransform* Arrow = nullptr;
    engine::ui::RectTransform* Shadow = nullptr;
    // One leg of the arrow's and the shadow's loops, in seconds.
    float arrowLerpTimer = 0.6f;

    [[nodiscard]] bool isON() const { return mOn; }
    void Show();
    void Hide();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void setAlpha(float alpha);
    void followCamera(bool on);

    engine::ui::CanvasGroup* group = nullptr;
    LookAt* arrowFollowCamera = nullptr;
    TweenRoutines tweenRoutines;
    engine::RoutineHandle mFade, mArrowLoop, mShadowLoop;
    bool mOn = false;
};

} // namespace app
