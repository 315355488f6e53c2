#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Font.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine::ui {

class RectTransform;

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    [[nodiscard]] float horizontal() const { return left + right; }
    [[nodiscard]] float vertical() const { return top + bottom; }
};

// The sizes a node asks of its layout group along one axis.
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};

// Base of the layout groups: lays out the active children that have a rectangle and do not ignore layout,
// one axis at a time (horizontal first, so that wrapped text knows its width before heights are asked).
// Children are anchored at the group's upper left and placed from there.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Bottom-up: the group's own sizes along axis from its children's.
    virtual void calculate(Axis axis) = 0;
    // Top-down: place and size the children along axis.
    virtual void arrange(Axis axis) = 0;

    [[nodiscard]] const LayoutSizes& sizes(Axis axis) const { return mSizes[static_cast<int>(axis)]; }

    // What a node asks for along axis: its layout element, groups and graphics.
    [[nodiscard]] static LayoutSizes sizesOf(RectTransform& rt, Axis axis);

protected:
    [[nodiscard]] std::vector<RectTransform*> layoutChildren() const;
    // The child anchored at the upper left, at pos from the group's inner corner along axis.
    static void setChildAlongAxis(RectTransform& child, Axis axis, float pos, float size);
    static void setChildAlongAxis(RectTransform& child, Axis axis, float pos);
    // Fraction of the free space before the children along axis (0 start, 0.5 middle, 1 end).
    [[nodiscard]] float alignmentOnAxis(Axis axis) const;
    [[nodiscard]] Rect ownRect() const;

    LayoutSizes mSizes[2];
};

} // namespace engine::ui
