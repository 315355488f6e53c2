#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace app {

// One rotating joint of an antenna pedestal: a hinge about Axis, optionally limited.
class RealIKJoint : public engine::Behaviour<RealIKJoint> {
public:
    // Captured at creation from the node's local placement.
    engine::Vec3 StartOffset{0.0f};
    engine::Vec3 AngleOffset{0.0f};
    engine::Vec3 Axis{0.0f, 1.0f, 0.0f};
    bool Constrained = false;
    float MinAngle = -90.0f;
    float MaxAngle = 90.0f;
    bool reachedMax = false;
    bool reachedMin = false;
    bool reachedZero = false;
    float currentAngle = 0.0f;

    // Local Euler angles = AngleOffset + Axis * angle.
    void ApplyAngle(float angle);
    // One frame of the demonstration sweep 0 -> MaxAngle -> MinAngle -> 0; true once it has finished.
    bool Test(float speed, float& angle);

private:
    void awake() override;
};

} // namespace app
