#include "app/simulation/AlwaysFace.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(AlwaysFace, Target, Speed, JustOnStart);

namespace math = engine::math;

engine::Quat AlwaysFace::facing() const {
    return math::lookRotation(Target->transform.position() - transform().position());
}

void AlwaysFace::start() {
    if (Target != nullptr) {
        transform().setRotation(facing());
    }
}

void AlwaysFace::fixedUpdate() {
    if (JustOnStart || Target == nullptr) {
        return;
    }
    transform().setRotation(math::slerp(transform().rotation(), facing(), Speed * engine::Time::deltaTime()));
}

} // namespace app
