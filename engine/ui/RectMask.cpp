/*
 * Computes the box around a masked rectangle's four world corners; without a RectTransform it is
 * empty at the origin.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

Rect RectMask::worldBounds() const {
    auto* rt = getComponent<RectTransform>();
    if (rt == nullptr) {
        return {};
    }
    auto c = rt->worldCorners();
    Vec2 lo(c[0]);
    Vec2 hi(c[0]);
    // Two opposite corners wouldn't do, because rotation can make the other two the extremes.
    for (const auto& p : c) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace engine::ui
