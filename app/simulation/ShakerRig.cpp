/*
 * Drives the node's rotation in the physics step from three sines, and eases it out once active is
 * cleared. The flags deactivated and lerpingBackToNormal form a small state machine around active.
 * currentTime serves two phases: it is the wave phase while moving and a countdown while easing.
 */
#include "app/simulation/ShakerRig.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <cmath>

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(ShakerRig, externalDevices, speed, backToNormalTime, cycles, maxRotations);

void ShakerRig::awake() {
    Instance.publish(*this);
    InitRot = transform().localEulerAngles();
}

void ShakerRig::onDestroy() {
    Instance.withdraw(*this);
}

void ShakerRig::fixedUpdate() {
    const float dt = engine::Time::deltaTime();
    if (lerpingBackToNormal) {
        float k = engine::math::clamp01(currentTime / backToNormalTime);
        // k falls from 1 to 0: with backToNormalTime 1 and currentTime 0.25, a quarter of the
        // stored swing remains.
        transform().setLocalEulerAngles(engine::math::lerp(engine::Vec3(0.0f), backToNormal, k));
        if (currentTime > 0.0f) {
            currentTime -= dt;
            // A restart during the ease waits here until the countdown has run out.
            return;
        }
        lerpingBackToNormal = false;
    }
    if (active) {
        if (deactivated) {
            if (externalDevices != nullptr) {
                externalDevices->setActive(false);
            }
            deactivated = false;
            // Drops the countdown's remainder, so the sines start from phase zero.
            currentTime = 0.0f;
        }
        // The waves stand within a thousandth of a radian of whole periods at the wrap.
        currentTime = std::fmod(currentTime + speed * dt, 2.0f * engine::math::PI * cycleTime);
        for (int i = 0; i < 3; ++i) {
            cycleRotation[i] = maxRotations[i] * std::sin(currentTime * cycles[i]);
        }
        transform().setLocalEulerAngles(InitRot + cycleRotation);
    } else if (!deactivated) {
        deactivated = true;
        lerpingBackToNormal = true;
        backToNormal = cycleRotation;
        currentTime = backToNormalTime;
        if (externalDevices != nullptr) {
            externalDevices->setActive(true);
        }
    }
}

} // namespace app
