#include "engine/ui/UIScriptTargets.h"

#include "engine/core/Node.h"
#include "engine/input/ScriptTargets.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <limits>

namespace engine::ui {

namespace {

Vec2 screenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Canvas* rootCanvas(Node& node) {
    Canvas* root = nullptr;
    for (Node* n = &node; n != nullptr; n = n->parent()) {
        if (auto* c = n->getComponent<Canvas>(); c != nullptr && c->enabled()) {
            root = c;
        }
    }
    return root;
}

// Whether a graphic that takes the pointer is part of the node: on it, below it, or on a control above it
// that its presses reach.
bool takesThePointer(Node& node) {
    for (auto* g : node.getComponentsInChildren<Graphic>(false)) {
        if (g->raycastTarget && g->enabled()) {
            return true;
        }
    }
    for (Node* n = node.parent(); n != nullptr; n = n->parent()) {
        for (auto* g : n->getComponents<Graphic>()) {
            if (g->raycastTarget && g->enabled()) {
                return true;
            }
        }
    }
    return false;
}

std::optional<Result<Vec4>> locate(Node& node) {
    auto* rt = node.getComponent<RectTransform>();
    Canvas* canvas = rt != nullptr ? rootCanvas(node) : nullptr;
    // A panel that nothing of the UI can be pressed on (a card on a world canvas with a collider) is left
    // to the providers after this one.
    if (canvas == nullptr || !takesThePointer(node)) {
        return std::nullopt;
    }
    if (CanvasGroup::effectiveAlpha(node) <= 0.01f) {
        return Result<Vec4>::failure("it is fully transparent (its canvas groups' alpha is 0)");
    }
    Vec2 lo(std::numeric_limits<float>::max());
    Vec2 hi(std::numeric_limits<float>::lowest());
    for (const Vec3& corner : rt->worldCorners()) {
        Vec2 p = canvas->worldToScreen(corner, screenSize());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Result<Vec4>(Vec4(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y));
}

} // namespace

int addUIScriptTargets(ScriptTargets& targets, UISystem& ui) {
    auto hitAt = [&ui](Vec2 point) { return ui.events().raycast(point, screenSize()); };
    return targets.add({locate, hitAt, "UI element"}, 0);
}

} // namespace engine::ui
