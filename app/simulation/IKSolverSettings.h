#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class ComponentFields;
}

namespace app {

class RealIKJoint;

// What the pedestal's two gradient solvers (RealIKBase, TwoJointIK) share: the target, the joint chain and
// the settings of the gradient steps. Declared once for the model archives (IKSolverSettings.cpp).
class IKSolverSettings {
public:
    // What to aim at; without one, the scene's satellite target node.
    engine::Node* target = nullptr;
    std::vector<RealIKJoint*> Joints;
    float LearningRate = 3.0f;
    float SamplingDistance = 0.1f;
    float AngleAcceptanceTreshold = 0.1f;
    float YawAngleAcceptanceTreshold = 0.1f;
    float maxDelta = 300.0f;

    // The target's position, or the scene's satellite target's, or the origin.
    [[nodiscard]] engine::Vec3 TargetPos() const;

protected:
    // For the solvers' remapReferences: the target and the joints inside a copied model.
    void remapSolverReferences(const engine::CloneMap& map);
};

// The archive fields of the settings (readArchiveFields), for the solvers' declarations.
void readArchiveFields(IKSolverSettings& settings, engine::ComponentFields& fields);

} // namespace app
