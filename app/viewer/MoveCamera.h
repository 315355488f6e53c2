#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
}

namespace app {

// Keeps the model in the part of the screen that is left free, without moving the orbit camera: it shifts
// the camera's vanishing point sideways with an off-centre projection. When the current screen slides aside
// the picture slides with it, smoothly over the slide's time, and comes back with it; a panel docked at the
// right edge moves the picture left by half of what it covers. The shift is in near-plane units.
class MoveCamera : public engine::Behaviour<MoveCamera> {
public:
    // The shift while the screen is slid aside, recomputed from the screen's shape.
    float targetX = 0.0515f;
    // The shift in force after the last completed slide.
    engine::Vec2 offset{0.0f};
    engine::Camera* targetCam = nullptr;

    void OnMinimizingScreen(bool minimizing);
    void OnAspectChanged();
    void Reset();
    void CalculateMagicNumber();

    // The shift in force now: the slide's and the docked panel's.
    [[nodiscard]] engine::Vec2 currentShift() const { return {mShift.x + panelShift(), mShift.y}; }

    static void SetVanishingPoint(engine::Camera& cam, engine::Vec2 perspectiveOffset);
    [[nodiscard]] static engine::Mat4 PerspectiveOffCenter(float left, float right, float bottom, float top,
                                                           float near, float far);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
    void lateUpdate() override;
    engine::Routine MoveCameraSmoothly(engine::Vec2 target, float transitionTime);
    engine::Routine ReapplyAfterResize();
    // Near-plane units per share of the screen's width.
    [[nodiscard]] float nearPlaneWidth() const;
    [[nodiscard]] float panelShift() const;
    void apply();

    engine::Vec2 mShift{0.0f};
    engine::RoutineHandle mMove;
    engine::ScopedConnection mMinimizing;
    engine::ScopedConnection mAspect;
};

} // namespace app
