#include "app/simulation/Follow.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(Follow, target, offset);

namespace math = engine::math;

void Follow::update() {
    if (target != nullptr) {
        transform().setPosition(target->transform.position() + offset);
    }
}

} // namespace app
