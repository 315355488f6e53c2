#pragma once

#include "app/viewer/InputModes.h"
#include "app/viewer/IsolationObject.h"
#include "engine/assets/MeshData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

namespace engine {
class Node;
}

namespace app {

// The orbit camera of the 3D view. It sits at yaw/pitch/distance around a pivot (target) plus a centre
// offset, flies to the framing an isolation object asks for in lerpDuration seconds, follows orbit and pan
// gestures, and spins slowly while the viewer is idle. rot is (yaw, pitch, roll) in degrees.
//
// A model's own framing (its root isolation object) is fitted to the screen: the camera looks at the centre
// of the model's bounds (its scenery left out) from the distance at which the bounds fit the part of the
// screen the layout leaves free, with a margin, whatever the aspect; the authored distance and centre are
// kept for the framings of its parts. A new model is shown at its framing at once. Zooming keeps the point
// under the pointer (or between the fingers) in place, and neither zoom nor pan lets the camera's centre
// leave the model's bounds, so the model stays in view.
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

    struct Framing {
        float distance = 1.0f;
        engine::Vec3 center{0.0f}; // from the pivot
        engine::Bounds box;        // the framed model's box, from the pivot
    };

    void OrbitToTarget(IsolationObject* it, bool resetTarget);
    // The same framing, reached at once (a newly shown model appears framed).
    void JumpToTarget(IsolationObject* it);
    // Fits the model of the last framing again when its shape changed (its radome opened), easing there
    // from where the camera is, at the angles it has; nothing for a part's framing.
    void RefitModel();
    // The framing that fits a model's root isolation object to the screen, seen from its orbitXY.
    [[nodiscard]] std::optional<Framing> FitModel(IsolationObject& root) const;
    // The framing that fits world points (a model's vertices) to the screen, looking at the centre of their
    // box from the angles r (yaw, pitch, roll).
    [[nodiscard]] Framing FitPoints(const std::vector<engine::Vec3>& points, engine::Vec3 r) const;
    // Where the camera's centre may go (from the pivot); empty: anywhere.
    void SetFocusBounds(const engine::Bounds& fromPivot) { mFocus = fromPivot; }
    // After the zoom scale went from `before` to `after`: moves the centre so that what was under the
    // screen point stays there.
    void ZoomAt(engine::Vec2 screenPoint, float before, float after);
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
    [[nodiscard]] engine::Vec3 clampToFocus(engine::Vec3 c) const;

    engine::ScopedConnection mIdle;
    engine::ScopedConnection mStopIdle;
    engine::ScopedConnection mModelChanged;
    engine::Bounds mFocus;
};

} // namespace app
