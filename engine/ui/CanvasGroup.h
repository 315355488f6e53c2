#pragma once

#include "engine/core/Component.h"

namespace engine {
class Node;
}

namespace engine::ui {

// Fades and locks a UI subtree. alpha multiplies the alpha of every graphic below; nested groups multiply.
class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    // When set, the groups above this one do not apply to its subtree.
    bool ignoreParentGroups = false;

    [[nodiscard]] float alpha() const { return mAlpha; }
    // Clamped to 0..1; NaN is stored as 0.
    void setAlpha(float a);

    // What the groups on node and above it say for that node.
    [[nodiscard]] static float effectiveAlpha(const Node& node);
    [[nodiscard]] static bool effectiveInteractable(const Node& node);
    [[nodiscard]] static bool effectiveBlocksRaycasts(const Node& node);

private:
    float mAlpha = 1.0f;
};

} // namespace engine::ui
