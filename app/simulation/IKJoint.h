#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace app {

// A joint of the early look-at solver IKBase.
class IKJoint : public engine::Behaviour<IKJoint> {
public:
    // Levels the joint's right axis instead of pointing its forward axis at the target.
    bool SpecialHorizontal = false;
    // Limits of the local Euler angles, in (-180, 180].
    engine::Vec3 minAngles{-180.0f};
    engine::Vec3 maxAngles{180.0f};
    // The local rotation at creation.
    engine::Quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Turns towards the goal by at most maxDegrees; returns the angle still to go, in degrees.
    float StepTowards(engine::Vec3 target, float maxDegrees);
    void ResetRotation();

private:
    void awake() override;
};

} // namespace app
