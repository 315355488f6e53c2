#include "app/simulation/FaceUp.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(FaceUp);

namespace math = engine::math;

void FaceUp::onEnable() {
    transform().lookAt(transform().position() + math::UP);
    transform().rotate(math::RIGHT, 90.0f);
}

} // namespace app
