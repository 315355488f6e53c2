#include "app/simulation/LookAtTarget.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(LookAtTarget, t);

namespace math = engine::math;

void LookAtTarget::update() {
    if (t != nullptr) {
        transform().lookAt(t->transform.position());
    }
}

} // namespace app
