/*
 * Fits a graphic's rectangle to its preferred size, each axis on its own; a negative preference
 * leaves that axis as it was, and without a rectangle nothing changes.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

void Graphic::setNativeSize() {
    Vec2 p = preferredSize();
    auto* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    if (p.x >= 0.0f) {
        rt->setSizeWithCurrentAnchors(Axis::Horizontal, p.x);
    }
    if (p.y >= 0.0f) {
        rt->setSizeWithCurrentAnchors(Axis::Vertical, p.y);
    }
}

} // namespace engine::ui
