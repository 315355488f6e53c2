#include "app/simulation/AimControl.h"

#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Radome.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/RealIKJoint.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/viewer/InputManager.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ik/AimSolver.h"
#include "engine/render/ParticleSystem.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(AimControl, tip, fineAimThreshold);

using engine::Vec3;
namespace math = engine::math;

void AimControl::remapReferences(const engine::CloneMap& map) {
    map.remap(tip);
    map.remap(aimSolver);
    map.remap(ikBase);
    map.remap(radioSignal);
}

void AimControl::awake() {
    Instance.publish(*this);
    aimSolver = getComponent<engine::AimSolver>();
    ikBase = getComponent<RealIKBase>();
    radioSignal = tip != nullptr ? tip->getComponent<engine::ParticleSystem>() : nullptr;
    active = false;
    configureSolver();
    if (aimSolver != nullptr) {
        aimSolver->setEnabled(false);
    }
    if (ikBase != nullptr) {
        ikBase->setEnabled(false);
    }
    if (auto* input = InputManager::Instance()) {
        mIdle = input->OnIdle.connect(this, &AimControl::SetContinuousSimpleMoveIfActive);
        mStopIdle = input->OnStopIdle.connect(this, &AimControl::StopSimpleMove);
    }
}

// The fine aim solver works on the same chain as the joint-angle solver: the RealIKBase joints with their
// axes, rest angles and limits, and the tip as the beam.
void AimControl::configureSolver() {
    if (aimSolver == nullptr || ikBase == nullptr) {
        return;
    }
    aimSolver->joints.clear();
    for (RealIKJoint* j : ikBase->Joints) {
        if (j == nullptr) {
            continue;
        }
        engine::AimJoint a;
        a.node = &j->node();
        a.axis = j->Axis;
        a.angleOffset = j->node().transform.localEulerAngles();
        a.constrained = j->Constrained;
        a.minAngle = j->MinAngle;
        a.maxAngle = j->MaxAngle;
        aimSolver->joints.push_back(a);
    }
    aimSolver->aim = tip;
}

void AimControl::start() {
    if (engine::Node* t = SatelliteTarget::Target) {
        mySatelliteTarget = t->transform.position();
    }
}

void AimControl::onDestroy() {
    Instance.withdraw(*this);
    mIdle.disconnect();
    mStopIdle.disconnect();
}

void AimControl::SetContinuousSimpleMove(bool value) {
    if (value == mContinuousSimpleMove) {
        return;
    }
    mContinuousSimpleMove = value;
    if (value && !simpleMove) {
        StartSimpleMove();
    } else if (!value && simpleMove) {
        StopSimpleMove();
    }
}

void AimControl::SetContinuousSimpleMoveIfActive() {
    SetContinuousSimpleMove(node().activeSelf());
}

void AimControl::StartSimpleMove() {
    if (ikBase == nullptr) {
        return;
    }
    saveActive = active;
    active = false;
    simpleMove = true;
    ikBase->SimpleMoveEnded.add(this, &AimControl::SimpleMoveEnded);
    ikBase->TestMovement();
}

void AimControl::StopSimpleMove() {
    active = saveActive;
    SetContinuousSimpleMove(false);
    simpleMove = false;
    if (ikBase != nullptr) {
        ikBase->SimpleMoveEnded.remove(this, &AimControl::SimpleMoveEnded);
        ikBase->StopTesting();
    }
    engine::Log::error("Stopped simple move");
}

void AimControl::SimpleMoveEnded() {
    simpleMove = false;
    active = saveActive;
    if (ikBase != nullptr) {
        ikBase->SimpleMoveEnded.remove(this, &AimControl::SimpleMoveEnded);
    }
    if (mContinuousSimpleMove) {
        StartSimpleMove();
    }
}

void AimControl::lateUpdate() {
    if (!active || simpleMove) {
        if (radioSignal != nullptr && radioSignal->isPlaying()) {
            radioSignal->stop();
        }
        if (SatelliteTarget::ShouldBeActive()) {
            SatelliteTarget::SetShouldBeActive(false);
        }
        FlipToSatellite* flip = FlipToSatellite::Instance;
        if (flip != nullptr && flip->flipped && !flip->flipping) {
            flip->Flip();
        }
    } else {
        if (tip != nullptr) {
            angleToTarget =
                math::angle(tip->transform.forward(), mySatelliteTarget - tip->transform.position());
        }
        if (radioSignal != nullptr && !radioSignal->isPlaying() && angleToTarget < 1.0f) {
            radioSignal->play();
        }
        if (!SatelliteTarget::ShouldBeActive()) {
            SatelliteTarget::SetShouldBeActive(true);
        }
    }
    if (aimSolver != nullptr) {
        aimSolver->setEnabled(angleToTarget < fineAimThreshold && active && !simpleMove);
        if (aimSolver->enabled()) {
            aimSolver->setTargetPosition(mySatelliteTarget);
            copyJointAngles();
        }
    }
    if (ikBase != nullptr) {
        ikBase->setEnabled(!(aimSolver != nullptr && aimSolver->enabled()));
        if (!simpleMove) {
            ikBase->active = active;
        }
    }
    showSignalWhereSeen();
}

// The beam leaves the feed inside the radome: while the closed dome hides the feed, the signal plays on
// (it is still on target) but is not drawn, so that it does not come out through the shell.
void AimControl::showSignalWhereSeen() {
    if (radioSignal == nullptr) {
        return;
    }
    const Radome* radome = Radome::Instance;
    const bool hidden = radome != nullptr && node().isChildOf(&radome->node()) && radome->Covers();
    if (hidden == radioSignal->enabled()) {
        radioSignal->setEnabled(!hidden);
        if (hidden) {
            radioSignal->clear();
        }
    }
}

// While the fine aim solver holds the beam, the joint-angle solver's angles follow the real joints, so that
// it resumes from the present pose when the error grows past the threshold again.
void AimControl::copyJointAngles() {
    if (ikBase == nullptr) {
        return;
    }
    if (ikBase->angles.size() != ikBase->Joints.size()) {
        ikBase->angles.resize(ikBase->Joints.size(), 0.0f);
    }
    for (std::size_t i = 0; i < ikBase->Joints.size(); ++i) {
        const RealIKJoint* j = ikBase->Joints[i];
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 unit(0.0f);
            unit[axis] = 1.0f;
            if (math::approxEqual(j->Axis, unit)) {
                float a = j->node().transform.localEulerAngles()[axis];
                ikBase->angles[i] = a > 180.0f ? a - 360.0f : a;
                break;
            }
        }
    }
}

} // namespace app
