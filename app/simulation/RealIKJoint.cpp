#include "app/simulation/RealIKJoint.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(RealIKJoint, Axis, Constrained, MinAngle, MaxAngle);

void RealIKJoint::awake() {
    StartOffset = transform().localPosition();
    AngleOffset = transform().localEulerAngles();
}

void RealIKJoint::ApplyAngle(float angle) {
    transform().setLocalEulerAngles(AngleOffset + Axis * angle);
    currentAngle = angle;
}

bool RealIKJoint::Test(float speed, float& angle) {
    if (reachedMax && reachedMin && reachedZero) {
        return true;
    }
    float step = engine::Time::deltaTime() * speed;
    if (!reachedMax) {
        currentAngle += step;
        if (currentAngle > MaxAngle) {
            currentAngle = MaxAngle;
            reachedMax = true;
        }
    } else if (!reachedMin) {
        currentAngle -= step;
        if (currentAngle < MinAngle) {
            currentAngle = MinAngle;
            reachedMin = true;
        }
    } else {
        currentAngle += step;
        if (currentAngle > 0.0f) {
            currentAngle = 0.0f;
            reachedZero = true;
        }
    }
    angle = currentAngle;
    transform().setLocalEulerAngles(AngleOffset + Axis * currentAngle);
    return false;
}

} // namespace app
