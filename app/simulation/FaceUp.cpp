#include "app/simulation/FaceUp.h"

#include "engine/core/Node.h"

namespace app {

namespace math = engine::math;

void FaceUp::onEnable() {
    transform().lookAt(transform().position() + math::UP);
    transform().rotate(math::RIGHT, 90.0f);
}

} // namespace app
