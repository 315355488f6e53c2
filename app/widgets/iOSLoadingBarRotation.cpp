/*
 * Turns the node in steps, by adding up frame times in an endless routine.
 */
#include "app/widgets/iOSLoadingBarRotation.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

engine::Routine iOSLoadingBarRotation::Rotate() {
    float timer = 0.0f;
    while (true) {
        timer += engine::Time::deltaTime();
        if (timer >= rotationSpeed) {
            transform().rotate(engine::math::FORWARD, addRotationValue);
            // With 0.04 s frames and 0.1 s set, every third frame turns.
            timer = 0.0f;
        }
        co_await engine::NextFrame{};
    }
}

} // namespace app
