#include "app/simulation/RealIKBase.h"

#include "app/simulation/RealIKJoint.h"
#include "app/simulation/SatelliteTarget.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace app {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

SHOWCASE_ARCHIVE_COMPONENT_OF(RealIKBase, IKSolverSettings, active, HorizonAngleAcceptanceTreshold,
                              anglePenalty, horizonAnglePenalty, returnSpeed, testSpeed);

void RealIKBase::remapReferences(const engine::CloneMap& map) {
    remapSolverReferences(map);
}

void RealIKBase::ensureAngles() {
    if (angles.size() != Joints.size()) {
        angles.resize(Joints.size(), 0.0f);
    }
}

float RealIKBase::ClampedDeltaTime() {
    return std::min(maxDeltaTime, engine::Time::deltaTime());
}

float RealIKBase::AngleToTargetTest(bool keepAngleValue) {
    ensureAngles();
    if (Joints.empty()) {
        return 0.0f;
    }
    const float previousAngle = angleToTarget;
    const Vec3 targetPos = TargetPos();
    engine::Node& base = Joints[0]->node();
    Vec3 p = base.transform.position();
    Quat q = base.parent() != nullptr ? base.parent()->transform.rotation() : Quat(1, 0, 0, 0);
    Vec3 p1 = p;
    Quat q1 = q;
    Quat q0 = q;
    for (std::size_t i = 0; i < Joints.size(); ++i) {
        const RealIKJoint& joint = *Joints[i];
        Quat qa = q * math::angleAxis(angles[i], joint.Axis);
        if (i == 1) {
            p1 = p;
            q1 = qa;
        }
        q = qa * math::euler(joint.AngleOffset);
        if (i == 0) {
            q0 = q;
        }
        p = p + q * joint.StartOffset;
    }
    Quat horizonFrame = math::lookRotation(q1 * math::FORWARD, q1 * math::UP);
    Quat levelFrame = math::lookRotation(math::projectOnPlane(targetPos - p1, math::UP), math::UP);
    horizonAngle = math::angle(horizonFrame, levelFrame);
    angleToTarget = math::angle(q * math::FORWARD, targetPos - p);
    Vec3 baseUp = base.transform.up();
    yawAngle =
        math::angle(q0 * math::FORWARD, math::projectOnPlane(targetPos - base.transform.position(), baseUp));
    float cost = angleToTarget * anglePenalty + horizonAngle * horizonAnglePenalty;
    if (!keepAngleValue) {
        angleToTarget = previousAngle;
    }
    return cost;
}

bool RealIKBase::WithinAcceptance() {
    AngleToTargetTest(true);
    SamplingDistance = math::clamp(angleToTarget / 45.0f, minSamplingDistance, maxSamplingDistance);
    return angleToTarget < AngleAcceptanceTreshold && horizonAngle < HorizonAngleAcceptanceTreshold;
}

float RealIKBase::PartialGradient(int i) {
    ensureAngles();
    float c0 = AngleToTargetTest(false);
    float saved = angles[i];
    angles[i] += SamplingDistance;
    float c1 = AngleToTargetTest(false);
    angles[i] = saved;
    return (c1 - c0) / SamplingDistance;
}

void RealIKBase::InverseKinematics() {
    ensureAngles();
    const int count = static_cast<int>(Joints.size());
    for (int i = 0;; ++i) {
        if (WithinAcceptance()) {
            return;
        }
        if (i >= count || (i > 0 && yawAngle > YawAngleAcceptanceTreshold)) {
            return;
        }
        float g = PartialGradient(i);
        float dt = ClampedDeltaTime();
        float step = math::clamp(std::abs(SamplingDistance * g * LearningRate * dt), 0.0f, dt * maxDelta);
        angles[i] -= math::sign(g) * step;
        const RealIKJoint& joint = *Joints[i];
        if (joint.Constrained) {
            angles[i] = math::clamp(angles[i], joint.MinAngle, joint.MaxAngle);
        }
    }
}

bool RealIKBase::ReturnToIdentity() {
    ensureAngles();
    const float step = engine::Time::deltaTime() * returnSpeed;
    for (float& a : angles) {
        if (std::abs(a) < 0.5f) {
            a = 0.0f;
            continue;
        }
        a -= math::sign(a) * std::min(step, std::abs(a));
        return false;
    }
    return true;
}

void RealIKBase::ApplyAngles() {
    ensureAngles();
    for (std::size_t i = 0; i < Joints.size(); ++i) {
        Joints[i]->ApplyAngle(angles[i]);
    }
}

void RealIKBase::update() {
    if (testing) {
        return;
    }
    if (active) {
        deactivated = false;
        InverseKinematics();
        ApplyAngles();
    } else if (!deactivated) {
        deactivated = ReturnToIdentity();
        ApplyAngles();
    }
}

void RealIKBase::onDisable() {
    deactivated = false;
}

void RealIKBase::onEnable() {
    if (testing) {
        deactivated = true;
        mSweep = startRoutine(sweep());
    }
}

void RealIKBase::TestMovement() {
    for (RealIKJoint* j : Joints) {
        j->reachedMax = false;
        j->reachedMin = false;
        j->reachedZero = false;
    }
    stopRoutine(mSweep);
    mSweep = startRoutine(sweep());
}

void RealIKBase::StopTesting() {
    stopRoutine(mSweep);
    mSweep.reset();
    testing = false;
    deactivated = active;
}

engine::Routine RealIKBase::sweep() {
    active = false;
    // A named wait rather than a temporary inside the co_await: GCC 12 mishandles the lifetime of such a
    // temporary when its lambda owns resources (a use after free under the address sanitizer).
    engine::Until atRest{[this] { return deactivated; }};
    co_await atRest;
    testing = true;
    for (;;) {
        co_await engine::EndOfFrame{};
        if (!testing) {
            SimpleMoveEnded.raise();
            co_return;
        }
        ensureAngles();
        bool finished = true;
        for (std::size_t i = 0; i < Joints.size(); ++i) {
            if (!Joints[i]->Test(testSpeed, angles[i])) {
                finished = false;
                break;
            }
        }
        if (finished) {
            testing = false;
        }
    }
}

} // namespace app
