#include "app/simulation/IKBase.h"

#include "app/simulation/IKJoint.h"
#include "app/simulation/SatelliteTarget.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Script.h"

#include <algorithm>
#include <fmt/format.h>

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(IKBase, Active, target, joints, speed, closenessTreshold);

namespace math = engine::math;
using engine::Vec3;

namespace {
std::vector<IKBase*>& instances() {
    static std::vector<IKBase*> all;
    return all;
}
} // namespace

IKBase::IKBase(const IKBase& other)
    : engine::Behaviour<IKBase>(other), Active(other.Active), target(other.target), joints(other.joints),
      speed(other.speed), closenessTreshold(other.closenessTreshold) {}

IKBase::~IKBase() {
    auto& all = instances();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void IKBase::remapReferences(const engine::CloneMap& map) {
    map.remap(target);
    map.remap(joints);
}

void IKBase::registerCommands() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    engine::Script::addCommand("ikbase-test", "ikbase-test", [](const std::vector<std::string>&) {
        for (IKBase* ik : instances()) {
            if (!ik->Active) {
                ik->Test();
            }
        }
        return engine::Status{};
    });
    engine::Script::addCommand("ikbase-activate", "ikbase-activate", [](const std::vector<std::string>&) {
        for (IKBase* ik : instances()) {
            ik->Activate();
        }
        return engine::Status{};
    });
}

void IKBase::awake() {
    instances().push_back(this);
    registerCommands();
}

float IKBase::errorDegrees() const {
    if (joints.empty() || joints.back() == nullptr) {
        return 0.0f;
    }
    const engine::Transform& end = joints.back()->transform();
    Vec3 goal = target != nullptr
                    ? target->transform.position()
                    : (SatelliteTarget::Target != nullptr ? SatelliteTarget::Target->transform.position()
                                                          : Vec3(0.0f));
    return math::angle(end.forward(), goal - end.position());
}

void IKBase::Test() const {
    std::string text =
        fmt::format("IKBase {}: {:.2f} degrees off the target; joints", node().name, errorDegrees());
    for (const IKJoint* j : joints) {
        Vec3 e = j->transform().localEulerAngles();
        text += fmt::format(" {} ({:.1f}, {:.1f}, {:.1f})", j->node().name, e.x, e.y, e.z);
    }
    engine::Log::info(text);
}

void IKBase::lateUpdate() {
    if (!Active) {
        for (IKJoint* j : joints) {
            j->ResetRotation();
        }
        return;
    }
    if (errorDegrees() <= 0.5f) {
        return;
    }
    Vec3 goal = target != nullptr
                    ? target->transform.position()
                    : (SatelliteTarget::Target != nullptr ? SatelliteTarget::Target->transform.position()
                                                          : Vec3(0.0f));
    float previous = 10.0f;
    for (IKJoint* j : joints) {
        // A joint whose predecessor is nearly there moves faster; the floor keeps the step finite.
        const float maxDegrees =
            engine::Time::deltaTime() * speed * closenessTreshold / std::max(previous, 1.0f);
        previous = j->StepTowards(goal, maxDegrees);
    }
}

} // namespace app
