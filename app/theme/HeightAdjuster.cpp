/*
 * Takes the rectangle's height at awake as the cap, before lateUpdate can shrink it, then follows
 * the target's height from frame to frame.
 */
#include "app/theme/HeightAdjuster.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace app {

void HeightAdjuster::awake() {
    self = getComponent<engine::ui::RectTransform>();
    if (self != nullptr) {
        maxHeight = self->size().y;
    }
}

void HeightAdjuster::lateUpdate() {
    if (self == nullptr || target == nullptr) {
        return;
    }
    // With a cap of 300 and an offset of 2, a target of 120 gives 122 and one of 400 gives 300.
    float height = std::min(maxHeight, target->size().y + heightOffset);
    if (self->size().y != height) {
        self->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, height);
    }
}

void HeightAdjuster::remapReferences(const engine::CloneMap& map) {
    map.remap(self);
    map.remap(target);
}

} // namespace app
