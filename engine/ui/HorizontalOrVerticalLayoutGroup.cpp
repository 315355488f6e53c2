/*
 * Places children one after another along mMain and lines each up separately on the other axis.
 * calculate() sums the children's sizes along mMain, or takes the largest across it, and stores
 * the total in mSizes. arrange() along mMain reads that total back, so calculate() for the same
 * axis must have run first with the same children. Both get each child's figures from
 * childSizes(), which keeps them in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

// A child the group does not control asks for its present size as both minimum and preferred, so a
// shortage of room doesn't squeeze it. Force expand lifts the flexible share to at least 1, so
// such a child joins in the spare room.
void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform& child, Axis axis, LayoutSizes& s) const {
    if (controls(axis)) {
        s = sizesOf(child, axis);
    } else {
        float size = child.size()[static_cast<int>(axis)];
        s = {size, size, 0.0f};
    }
    if (expands(axis)) {
        s.flexible = std::max(s.flexible, 1.0f);
    }
}

void HorizontalOrVerticalLayoutGroup::calculate(Axis axis) {
    auto children = layoutChildren();
    float pad = axis == Axis::Horizontal ? padding.horizontal() : padding.vertical();
    LayoutSizes total{pad, pad, 0.0f};
    bool along = axis == mMain;
    for (std::size_t k = 0; k < children.size(); ++k) {
        LayoutSizes s;
        childSizes(*children[k], axis, s);
        if (along) {
            float gap = k > 0 ? spacing : 0.0f;
            total.min += s.min + gap;
            total.preferred += s.preferred + gap;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    total.preferred = std::max(total.preferred, total.min);
    mSizes[static_cast<int>(axis)] = total;
}

void HorizontalOrVerticalLayoutGroup::arrange(Axis axis) {
    auto children = layoutChildren();
    int i = static_cast<int>(axis);
    float size = ownRect().size()[i];
    float startPad = axis == Axis::Horizontal ? padding.left : padding.top;
    float inner = size - (axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    float align = alignmentOnAxis(axis);
    if (axis != mMain) {
        for (RectTransform* c : children) {
            LayoutSizes s;
            childSizes(*c, axis, s);
            float required = controls(axis)
                                 ? std::clamp(inner, s.min, s.flexible > 0.0f ? inner : s.preferred)
                                 : s.preferred;
            if (controls(axis)) {
                required = std::max(required, s.min);
            }
            float pos = startPad + (inner - required) * align;
            if (controls(axis)) {
                setChildAlongAxis(*c, axis, pos, required);
            } else {
                setChildAlongAxis(*c, axis, pos);
            }
        }
        return;
    }
    const LayoutSizes& total = mSizes[i];
    float pos = startPad;
    // Between the minimum and the preferred sizes when room is short; spare room goes to the flexible.
    float minToPref = 1.0f;
    float surplus = size - total.preferred;
    if (total.preferred > total.min && size < total.preferred) {
        // At size 150 with minimum 100 and preferred 200 this is 0.5, so each child goes half of
        // the way from its minimum to its preferred size. Below the minimum it stays 0 and the
        // children run past the end.
        minToPref = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    }
    float perFlexible = 0.0f;
    if (surplus > 0.0f) {
        if (total.flexible <= 0.0f) {
            pos += surplus * align;
        } else {
            // A surplus of 60 over children with flexible sizes 1 and 2 gives 20 per unit, so they
            // grow by 20 and 40.
            perFlexible = surplus / total.flexible;
        }
    }
    for (RectTransform* c : children) {
        LayoutSizes s;
        childSizes(*c, axis, s);
        float childSize = s.min + (s.preferred - s.min) * minToPref + s.flexible * perFlexible;
        if (controls(axis)) {
            setChildAlongAxis(*c, axis, pos, childSize);
        } else {
            // The group does not size the child; it may move it into its share of the room.
            float own = s.preferred;
            float offset = (childSize - own) * align;
            setChildAlongAxis(*c, axis, pos + offset);
        }
        // The next child starts after the whole share, even when this child is smaller than it.
        pos += (controls(axis) ? childSize : std::max(childSize, s.preferred)) + spacing;
    }
}

} // namespace engine::ui
