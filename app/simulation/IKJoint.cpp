#include "app/simulation/IKJoint.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(IKJoint, SpecialHorizontal, minAngles, maxAngles);

namespace math = engine::math;
using engine::Quat;
using engine::Vec3;

void IKJoint::awake() {
    startRotation = transform().localRotation();
}

void IKJoint::ResetRotation() {
    transform().setLocalRotation(startRotation);
}

float IKJoint::StepTowards(Vec3 target, float maxDegrees) {
    engine::Transform& t = transform();
    Quat goal;
    if (SpecialHorizontal) {
        // The same forward axis with the right axis level.
        goal = math::lookRotation(t.forward(), math::UP);
    } else {
        goal = math::lookRotation(target - t.position(), math::UP);
    }
    t.setRotation(math::rotateTowards(t.rotation(), goal, maxDegrees));
    Vec3 e = t.localEulerAngles();
    for (int i = 0; i < 3; ++i) {
        float a = e[i] > 180.0f ? e[i] - 360.0f : e[i];
        e[i] = math::clamp(a, minAngles[i], maxAngles[i]);
    }
    t.setLocalEulerAngles(e);
    return math::angle(t.rotation(), goal);
}

} // namespace app
