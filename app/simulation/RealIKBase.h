#pragma once

#include "app/simulation/IKSolverSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <vector>

namespace app {

// The joint-angle solver of an antenna pedestal. Every frame while active it makes one gradient step per
// joint on a cost made of the pointing error and the horizon error (how far the second joint's frame is
// from an upright frame facing the target's horizontal direction); until the yaw error is small only the
// base joint moves. While not active it returns the joints to rest, base first. It also runs the
// demonstration sweep of each joint.
class RealIKBase : public engine::Behaviour<RealIKBase>, public IKSolverSettings {
public:
    static constexpr float maxDeltaTime = 0.01666f;
    static constexpr float minSamplingDistance = 0.0005f;
    static constexpr float maxSamplingDistance = 0.3f;

    // Besides the shared solver settings (target, Joints, LearningRate, SamplingDistance, the two
    // acceptance thresholds, maxDelta):
    bool active = false;
    float HorizonAngleAcceptanceTreshold = 0.1f;
    float anglePenalty = 1.0f;
    float horizonAnglePenalty = 1.0f;
    float angleToTarget = 0.0f;
    float yawAngle = 0.0f;
    float horizonAngle = 0.0f;
    std::vector<float> angles;
    bool deactivated = false;
    float returnSpeed = 100.0f;
    float testSpeed = 50.0f;
    bool testing = false;

    engine::Event<RealIKBase> SimpleMoveEnded;

    [[nodiscard]] static float ClampedDeltaTime();

    void InverseKinematics();
    bool WithinAcceptance();
    float PartialGradient(int i);
    float AngleToTargetTest(bool keepAngleValue);
    bool ReturnToIdentity();
    void ApplyAngles();
    void TestMovement();
    void StopTesting();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void update() override;
    void onEnable() override;
    void onDisable() override;
    engine::Routine sweep();
    void ensureAngles();

    engine::RoutineHandle mSweep;
};

} // namespace app
