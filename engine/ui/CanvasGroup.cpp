/*
 * Combines the settings of the enabled canvas groups on a node and its ancestors, walking upwards
 * from the node. Alphas multiply, so 0.5 inside 0.5 gives 0.25, while one false flag is enough to
 * switch the others off.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void CanvasGroup::setAlpha(float a) {
    // NaN needs its own case because std::clamp would pass it through.
    mAlpha = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}

namespace {
template <class F> void walkGroups(const Node& node, F&& f) {
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
        for (auto* g : n->getComponents<CanvasGroup>()) {
            if (!g->enabled()) {
                continue;
            }
            // A group that ignores its parents is itself applied before the walk ends.
            if (!f(*g) || g->ignoreParentGroups) {
                return;
            }
        }
    }
}
} // namespace

float CanvasGroup::effectiveAlpha(const Node& node) {
    float a = 1.0f;
    walkGroups(node, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::effectiveInteractable(const Node& node) {
    bool on = true;
    walkGroups(node, [&](const CanvasGroup& g) {
        on = on && g.interactable;
        // Once false, the answer cannot change, so the walk stops.
        return on;
    });
    return on;
}

bool CanvasGroup::effectiveBlocksRaycasts(const Node& node) {
    bool on = true;
    walkGroups(node, [&](const CanvasGroup& g) {
        on = on && g.blocksRaycasts;
        return on;
    });
    return on;
}

} // namespace engine::ui
