#include "app/browsing/ForceCarouselFollow.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace app {

void ForceCarouselFollow::lateUpdate() {
    if (transformToFollow == nullptr) {
        return;
    }
    engine::Vec3 p = transform().position();
    p.x = transformToFollow->offsetMin().x * offsetScale + baseX;
    transform().setPosition(p);
}

void ForceCarouselFollow::remapReferences(const engine::CloneMap& map) {
    map.remap(transformToFollow);
}

} // namespace app
