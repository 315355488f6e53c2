/*
 * Turns the node by velocity times the frame's time, so its speed doesn't follow the frame rate.
 */
#include "app/widgets/RotateSpinner.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

void RotateSpinner::update() {
    transform().rotate(engine::math::FORWARD,
                       velocity * (clockwise ? 1.0f : -1.0f) * engine::Time::deltaTime());
}

} // namespace app
