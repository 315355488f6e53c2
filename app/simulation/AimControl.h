#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

namespace engine {
class AimSolver;
class ParticleSystem;
} // namespace engine

namespace app {

class RealIKBase;

// The coordinator of an antenna's aiming: tracking on and off, the hand-over between the joint-angle solver
// (coarse, RealIKBase) and the fine aim solver at fineAimThreshold, the demonstration sweep while the user
// is idle, and the radio-signal particles at the tip once the beam is on target. It decides late in the
// frame, after RealIKBase has moved the joints and before the fine aim solver runs.
class AimControl : public engine::Behaviour<AimControl> {
public:
    // The AimControl created last; cleared when it is destroyed.
    static inline engine::Published<AimControl> Instance;

    bool active = false;
    bool saveActive = false;
    bool simpleMove = false;
    engine::AimSolver* aimSolver = nullptr;
    RealIKBase* ikBase = nullptr;
    engine::Node* tip = nullptr;
    engine::ParticleSystem* radioSignal = nullptr;
    float fineAimThreshold = 5.0f;
    float angleToTarget = 0.0f;
    engine::Vec3 mySatelliteTarget{0.0f};

    [[nodiscard]] bool ContinuousSimpleMove() const { return mContinuousSimpleMove; }
    void SetContinuousSimpleMove(bool value);

    void SetActive(bool value) { active = value; }
    void StartSimpleMove();
    void StopSimpleMove();
    void SimpleMoveEnded();
    void SetContinuousSimpleMoveIfActive();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;
    void configureSolver();
    void copyJointAngles();
    void showSignalWhereSeen();

    bool mContinuousSimpleMove = false;
    engine::ScopedConnection mIdle;
    engine::ScopedConnection mStopIdle;
};

} // namespace app
