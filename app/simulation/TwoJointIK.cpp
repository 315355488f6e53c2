#include "app/simulation/TwoJointIK.h"

#include "app/simulation/RealIKJoint.h"
#include "app/simulation/SatelliteSpinner.h"
#include "app/simulation/SatelliteTarget.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <cmath>

namespace app {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

SHOWCASE_ARCHIVE_COMPONENT_OF(TwoJointIK, IKSolverSettings, Active);

void TwoJointIK::remapReferences(const engine::CloneMap& map) {
    remapSolverReferences(map);
}

float TwoJointIK::AngleToTarget() {
    if (angles.size() != Joints.size()) {
        angles.resize(Joints.size(), 0.0f);
    }
    if (Joints.size() < 2) {
        return 0.0f;
    }
    const Vec3 targetPos = TargetPos();
    engine::Node& base = Joints[0]->node();
    Vec3 p = base.transform.position();
    Quat q = base.parent() != nullptr ? base.parent()->transform.rotation() : Quat(1, 0, 0, 0);
    Quat q0 = q;
    for (std::size_t i = 0; i + 1 < Joints.size(); ++i) {
        q = q * math::angleAxis(angles[i], Joints[i]->Axis);
        if (i == 0) {
            q0 = q;
        }
        p = p + q * Joints[i]->StartOffset;
    }
    Quat end = math::lookRotation(q * math::FORWARD, q * math::UP);
    Quat upright = math::lookRotation(math::projectOnPlane(targetPos - p, math::UP), math::UP);
    angleToTarget = math::angle(end, upright);
    yawAngle = math::angle(q0 * math::FORWARD,
                           math::projectOnPlane(targetPos - base.transform.position(), math::UP));
    return angleToTarget;
}

float TwoJointIK::LastJointGoal() const {
    const std::size_t last = Joints.size() - 1;
    const engine::Transform& previous = Joints[last - 1]->transform();
    const engine::Transform& end = Joints[last]->transform();
    Vec3 right = previous.right();
    if (engine::Node* spinner = SatelliteSpinner::Spinner; spinner != nullptr) {
        if (spinner->transform.localEulerAngles().y > 90.0f) {
            right = -right;
        }
    }
    return math::signedAngle(end.inverseTransformDirection(previous.forward()),
                             end.inverseTransformDirection(TargetPos() - end.position()),
                             end.inverseTransformDirection(right));
}

void TwoJointIK::InverseKinematics() {
    AngleToTarget();
    if (Joints.size() < 2) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    const std::size_t last = Joints.size() - 1;
    const float goal = LastJointGoal();
    if (angleToTarget < AngleAcceptanceTreshold && std::abs(goal) < AngleAcceptanceTreshold) {
        return;
    }
    for (std::size_t i = 0; i < last; ++i) {
        if (i > 0 && yawAngle > YawAngleAcceptanceTreshold) {
            break;
        }
        const float c0 = AngleToTarget();
        angles[i] += SamplingDistance;
        const float c1 = AngleToTarget();
        angles[i] -= SamplingDistance;
        const float g = (c1 - c0) / SamplingDistance;
        AngleToTarget();
        const float step =
            math::clamp(std::abs(angleToTarget * g * LearningRate * dt * 0.1f), 0.0f, dt * maxDelta);
        angles[i] -= math::sign(g) * step;
        const RealIKJoint& joint = *Joints[i];
        if (joint.Constrained) {
            angles[i] = math::clamp(angles[i], joint.MinAngle, joint.MaxAngle);
        }
        AngleToTarget();
    }
    angles[last] = math::moveTowards(angles[last], goal, maxDelta * dt);
}

void TwoJointIK::update() {
    if (!Active) {
        deactivated = true;
        return;
    }
    deactivated = false;
    InverseKinematics();
    for (std::size_t i = 0; i < Joints.size() && i < angles.size(); ++i) {
        Joints[i]->ApplyAngle(angles[i]);
    }
}

} // namespace app
