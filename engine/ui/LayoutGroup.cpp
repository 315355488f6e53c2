/*
 * Holds what the layout groups share: choosing the children to lay out, reading what each asks
 * for, and placing it. sizesOf() takes a nested group's stored sizes as they are, so groups
 * further down must have run calculate() on an axis before their parents do. Both
 * setChildAlongAxis() forms pin the child to the upper left corner, replacing its anchors, and end
 * in the same placement code.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (Node* c : node().children()) {
        if (!c->activeSelf()) {
            continue;
        }
        auto* rt = c->getComponent<RectTransform>();
        if (rt == nullptr) {
            continue;
        }
        auto* le = c->getComponent<LayoutElement>();
        if (le != nullptr && le->enabled() && le->ignoreLayout) {
            continue;
        }
        out.push_back(rt);
    }
    return out;
}

Rect LayoutGroup::ownRect() const {
    auto* rt = getComponent<RectTransform>();
    return rt != nullptr ? rt->rect() : Rect{};
}

float LayoutGroup::alignmentOnAxis(Axis axis) const {
    int a = static_cast<int>(childAlignment);
    // The anchor value is read as a cell in rows of three: 5 gives column 2 and row 1, so 1.0
    // across and 0.5 down.
    return axis == Axis::Horizontal ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

void LayoutGroup::setChildAlongAxis(RectTransform& child, Axis axis, float pos, float size) {
    int i = static_cast<int>(axis);
    child.setAnchors(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f));
    Vec2 sd = child.sizeDelta();
    sd[i] = size;
    child.setSizeDelta(sd);
    Vec2 ap = child.anchoredPosition();
    // Offsets down the group are negative because y points up: pos 10, size 40 and pivot 0.5 give
    // -10 - 20 = -30.
    ap[i] = axis == Axis::Horizontal ? pos + size * child.pivot().x : -pos - size * (1.0f - child.pivot().y);
    child.setAnchoredPosition(ap);
}

void LayoutGroup::setChildAlongAxis(RectTransform& child, Axis axis, float pos) {
    int i = static_cast<int>(axis);
    // Read before the anchors change, so that a stretched child keeps the size it has now.
    float size = child.size()[i];
    child.setAnchors(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f));
    Vec2 sd = child.sizeDelta();
    sd[i] = size;
    child.setSizeDelta(sd);
    setChildAlongAxis(child, axis, pos, size);
}

LayoutSizes LayoutGroup::sizesOf(RectTransform& rt, Axis axis) {
    int i = static_cast<int>(axis);
    LayoutSizes s;
    Node& n = rt.node();
    for (auto* g : n.getComponents<LayoutGroup>()) {
        if (g->enabled()) {
            const LayoutSizes& gs = g->sizes(axis);
            s.min = std::max(s.min, gs.min);
            s.preferred = std::max(s.preferred, gs.preferred);
            s.flexible = std::max(s.flexible, gs.flexible);
        }
    }
    for (auto* g : n.getComponents<Graphic>()) {
        if (g->enabled()) {
            float p = g->preferredSize()[i];
            s.preferred = std::max(s.preferred, p);
        }
    }
    if (auto* le = n.getComponent<LayoutElement>(); le != nullptr && le->enabled()) {
        float mn = axis == Axis::Horizontal ? le->minWidth : le->minHeight;
        float pr = axis == Axis::Horizontal ? le->preferredWidth : le->preferredHeight;
        float fl = axis == Axis::Horizontal ? le->flexibleWidth : le->flexibleHeight;
        // The element's values replace those found above, even with smaller ones, instead of
        // joining the maximum.
        if (mn >= 0.0f) {
            s.min = mn;
        }
        if (pr >= 0.0f) {
            s.preferred = pr;
        }
        if (fl >= 0.0f) {
            s.flexible = fl;
        }
    }
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

} // namespace engine::ui
