#include "app/simulation/RigTargetBase.h"

#include "engine/core/Node.h"

namespace app {

void RigTargetBase::onEnable() {
    mStepping = startRoutine(stepping());
}

void RigTargetBase::onDisable() {
    stopRoutine(mStepping);
    mStepping.reset();
}

engine::Routine RigTargetBase::stepping() {
    for (;;) {
        if (Active) {
            // A pass works on the poses as they were when it began.
            const std::vector<engine::Vec3> poses = AngularShakes;
            for (const engine::Vec3& pose : poses) {
                transform().setLocalEulerAngles(pose);
                co_await engine::Seconds{changeRate};
            }
        }
        co_await engine::NextFrame{};
    }
}

} // namespace app
