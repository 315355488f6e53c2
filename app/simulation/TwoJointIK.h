#pragma once

#include "app/simulation/IKSolverSettings.h"
#include "engine/core/Component.h"

#include <vector>

namespace app {

// An alternative pedestal solver that models may carry (nothing in the app switches it): gradient steps on
// the joints before the last, whose cost is how far the chain end's frame is from an upright frame facing
// the target's horizontal direction, and the last joint set directly towards the target's elevation.
class TwoJointIK : public engine::Behaviour<TwoJointIK>, public IKSolverSettings {
public:
    // Besides the shared solver settings:
    bool Active = false;
    float angleToTarget = 0.0f;
    float yawAngle = 0.0f;
    std::vector<float> angles;
    bool deactivated = false;

    // Cost of the chain without its last joint, for the current angles.
    float AngleToTarget();
    [[nodiscard]] float LastJointGoal() const;
    void InverseKinematics();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void update() override;
};

} // namespace app
