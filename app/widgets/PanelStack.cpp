#include "app/widgets/PanelStack.h"

#include "app/widgets/SlidePanelMinimizeable.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace app {

using engine::ui::RectTransform;

void PanelStack::lateUpdate() {
    if (root) {
        Layout();
    }
}

float PanelStack::height() const {
    if (mEmpty) {
        return 0.0f;
    }
    auto* rt = getComponent<RectTransform>();
    return rt != nullptr ? rt->size().y : 0.0f;
}

float PanelStack::Layout() {
    auto* own = getComponent<RectTransform>();
    if (own == nullptr) {
        return 0.0f;
    }
    float y = paddingTop;
    float minimized = paddingTop;
    int placed = 0;
    int index = -1;
    bool content = false;
    for (engine::Node* child : node().children()) {
        auto* rt = child->getComponent<RectTransform>();
        ++index;
        if (rt == nullptr || !child->activeSelf()) {
            continue;
        }
        float h = rt->size().y;
        if (auto* inner = child->getComponent<PanelStack>()) {
            inner->Layout();
            h = inner->height();
            if (h <= 0.0f) {
                continue;
            }
        }
        if (placed > 0) {
            y += spacing;
        }
        // Top-anchored across the stack's width.
        rt->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rt->setPivot({0.5f, 1.0f});
        rt->setSizeDelta({0.0f, rt->sizeDelta().y});
        rt->setAnchoredPosition({0.0f, -y});
        y += h;
        ++placed;
        content = content || index >= headerChildren;
        if (placed <= minimizedChildren) {
            minimized = y;
        }
    }
    mEmpty = !content;
    const float full = y + paddingBottom;
    minimized += paddingBottom;
    if (auto* block = getComponent<SlidePanelMinimizeable>()) {
        const float oldMax = block->sizeMaximized;
        const float oldMin = block->sizeMinimized;
        const float current = block->height();
        block->sizeMaximized = full;
        block->sizeMinimized = minimized;
        // A block standing at one of its heights follows it when the rows change; one on its way keeps going.
        if (std::abs(current - oldMax) < 0.5f && oldMax != full) {
            own->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, full);
        } else if (std::abs(current - oldMin) < 0.5f && oldMin != minimized) {
            own->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, minimized);
        }
        return mEmpty ? 0.0f : block->height();
    }
    own->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, full);
    return mEmpty ? 0.0f : full;
}

} // namespace app
