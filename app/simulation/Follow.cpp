#include "app/simulation/Follow.h"

#include "engine/core/Node.h"

namespace app {

namespace math = engine::math;

void Follow::update() {
    if (target != nullptr) {
        transform().setPosition(target->transform.position() + offset);
    }
}

} // namespace app
