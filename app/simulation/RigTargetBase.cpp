#include "app/simulation/RigTargetBase.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

// The poses come as one flat list of numbers, three per pose.
SHOWCASE_ARCHIVE_READER(RigTargetBase, [](RigTargetBase& c, engine::ComponentFields& f) {
    const std::vector<float> flat = f.numbers("AngularShakes");
    for (std::size_t i = 0; i + 2 < flat.size(); i += 3) {
        c.AngularShakes.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
    }
    engine::readField(f, "changeRate", c.changeRate);
    engine::readField(f, "Active", c.Active);
});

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
