#include "app/simulation/LookAt.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(LookAt, targetCamera);

namespace math = engine::math;

void LookAt::update() {
    if (targetCamera == nullptr || !followTarget) {
        return;
    }
    engine::Vec3 toCamera = targetCamera->transform.position() - transform().position();
    toCamera.y = 0.0f;
    engine::Quat facing = math::lookRotation(toCamera);
    transform().setRotation(math::slerp(transform().rotation(), facing, engine::Time::deltaTime() * 10.0f));
}

} // namespace app
