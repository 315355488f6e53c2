/*
 * Keeps a list of the enabled modals and picks from it the one that blocks input. onEnable adds a
 * modal, and onDisable and onDestroy both remove it, so that the list holds no pointer to a dead
 * component. topmost ranks the blocking ones by canvas draw order, then by tree position.
 */
#include "engine/ui/Modal.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine::ui {

namespace {

std::vector<Modal*>& registry() {
    static std::vector<Modal*> modals;
    return modals;
}

// Sibling indices from the root down: comparing them orders nodes as they are drawn (pre-order).
std::vector<int> treePath(const Node& n) {
    std::vector<int> path;
    for (const Node* p = &n; p != nullptr; p = p->parent()) {
        path.push_back(p->siblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

void Modal::onEnable() {
    registry().push_back(this);
}

void Modal::onDisable() {
    std::erase(registry(), this);
}

void Modal::onDestroy() {
    std::erase(registry(), this);
}

bool Modal::blocking() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    return CanvasGroup::effectiveAlpha(node()) > 0.0f && CanvasGroup::effectiveInteractable(node());
}

Canvas* Modal::canvas() const {
    Canvas* root = nullptr;
    for (Node* n = &node(); n != nullptr; n = n->parent()) {
        if (auto* c = n->getComponent<Canvas>(); c != nullptr && c->isActiveAndEnabled()) {
            // No break here: the walk goes on to the root, so the outermost active canvas wins.
            root = c;
        }
    }
    return root;
}

Modal* Modal::topmost() {
    std::vector<Canvas*> order = Canvas::drawOrder();
    auto canvasRank = [&order](const Modal* m) {
        auto it = std::find(order.begin(), order.end(), m->canvas());
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    };
    Modal* best = nullptr;
    for (Modal* m : registry()) {
        // A negative rank means the modal has no canvas in the draw order.
        if (!m->blocking() || canvasRank(m) < 0) {
            continue;
        }
        if (best == nullptr) {
            best = m;
            continue;
        }
        int a = canvasRank(m);
        int b = canvasRank(best);
        // Paths compare lexicographically: {0, 2, 1} beats {0, 2}, so a modal nested in another
        // one wins over it.
        if (a > b || (a == b && treePath(m->node()) > treePath(best->node()))) {
            best = m;
        }
    }
    return best;
}

} // namespace engine::ui
