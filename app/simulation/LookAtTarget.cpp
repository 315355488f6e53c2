#include "app/simulation/LookAtTarget.h"

#include "engine/core/Node.h"

namespace app {

namespace math = engine::math;

void LookAtTarget::update() {
    if (t != nullptr) {
        transform().lookAt(t->transform.position());
    }
}

} // namespace app
