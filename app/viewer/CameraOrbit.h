#pragma once

#include "app/viewer/InputModes.h"
#include "app/viewer/IsolationObject.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace app {

// The orbit camera of the 3D view. It sits at yaw/pitch/distance around a pivot (target) plus a centre
// offset, flies to the framing an isolation object asks for in lerpDuration seconds, follows orbit and pan
// gestures, and spins slowly while the viewer is idle. rot is (yaw, pitch, roll) in degrees.
class CameraOrbit : public engine::Behaviour<CameraOrbit> {
public:
    bool allowOrbit = true;
    engine::Vec2 orbitSpeed{200.0f, 200.0f}; // degrees per screen height of travel; x also sets the spin
    engine::Vec2 panSpeed{100.0f, 100.0f};   // distance per screen height of travel
    float yMin = -85.0f;
    float yMax = 85.0f;
    float lerpTimer = 1.0f;
    float lerpDuration = 0.5f;
    float distance = 300.0f;
    float startDistance = 0.0f;
    float targetDistance = 0.0f;
    engine::Vec3 rot{0.0f};
    engine::Vec3 startRot{0.0f};
    engine::Vec3 targetRot{0.0f};
    engine::Vec3 center{0.0f};
    engine::Vec3 startCenter{0.0f};
    engine::Vec3 targetCenter{0.0f};
    engine::Vec3 centerOffset{0.0f};
    float startScale = 1.0f;
    float targetScale = 1.0f;
    engine::Node* target = nullptr; // the pivot
    bool startedLerping = false;
    engine::Event<CameraOrbit> OnStoppedLerping;
    bool idle = false;
    engine::Weak<IsolationObject> currentIt;

    [[nodiscard]] engine::Vec3 Rot() const { return rot; }
    [[nodiscard]] bool IsLerping() const { return lerpTimer < 1.0f; }

    void OrbitToTarget(IsolationObject* it, bool resetTarget);
    // When false the camera is parked at (0, 0.1, -2) looking straight ahead and no longer updated.
    void AllowOrbit(bool allow);
    void StartManualOrbit();
    void ManualOrbit(engine::Vec2 start, engine::Vec2 current);
    void StartManualPan();
    void ManualPan(engine::Vec2 start, engine::Vec2 current);

    void OnIdle();
    void OnIdleStop();
    void SpecialIdle(engine::Node* model);
    void SpecialIdleEnd(InputModes mode);

    // Normalises pitch into (-180, 180] and yaw into [0, 360], then limits pitch to [yMin, yMax].
    [[nodiscard]] engine::Vec3 ClampRot(engine::Vec3 r) const;
    void ApplyTransform();
    void SetLerpTarget(float d, engine::Vec3 r, engine::Vec3 c, float s);
    void SetLerpStart();
    void LerpOrbit(float t);

private:
    void start() override;
    void update() override;
    void onDestroy() override;
    // One step of the running transition.
    void stepTransition();
    [[nodiscard]] static float activeScale();

    engine::ScopedConnection mIdle;
    engine::ScopedConnection mStopIdle;
    engine::ScopedConnection mModelChanged;
};

} // namespace app
