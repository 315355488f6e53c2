#include "app/simulation/IKSolverSettings.h"

#include "app/simulation/RealIKJoint.h"
#include "app/simulation/SatelliteTarget.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

SHOWCASE_ARCHIVE_FIELDS(IKSolverSettings, target, Joints, LearningRate, SamplingDistance,
                        AngleAcceptanceTreshold, YawAngleAcceptanceTreshold, maxDelta)

engine::Vec3 IKSolverSettings::TargetPos() const {
    if (target != nullptr) {
        return target->transform.position();
    }
    if (engine::Node* t = SatelliteTarget::Target) {
        return t->transform.position();
    }
    return engine::Vec3(0.0f);
}

void IKSolverSettings::remapSolverReferences(const engine::CloneMap& map) {
    map.remap(target);
    map.remap(Joints);
}

} // namespace app
