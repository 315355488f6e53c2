#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace app {

// Steps its node through a fixed list of poses (local Euler angles), changeRate seconds apart, while Active.
class RigTargetBase : public engine::Behaviour<RigTargetBase> {
public:
    std::vector<engine::Vec3> AngularShakes;
    float changeRate = 0.5f;
    bool Active = false;

private:
    void onEnable() override;
    void onDisable() override;
    engine::Routine stepping();

    engine::RoutineHandle mStepping;
};

} // namespace app
