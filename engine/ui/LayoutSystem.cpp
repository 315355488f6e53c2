/*
 * Sizes and positions a tree of UI nodes in several recursive walks. For each axis, calculate goes
 * from the leaves up and arrange from the root down, so a parent's size is set before its children
 * use it. The place walks write the positions that follow from those sizes.
 */
#include "engine/ui/LayoutSystem.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

void calculate(Node& n, Axis axis) {
    if (!n.activeSelf()) {
        return;
    }
    for (Node* c : n.children()) {
        calculate(*c, axis);
    }
    for (auto* g : n.getComponents<LayoutGroup>()) {
        if (g->enabled()) {
            g->calculate(axis);
        }
    }
}

void arrange(Node& n, Axis axis) {
    if (!n.activeSelf()) {
        return;
    }
    auto* rt = n.getComponent<RectTransform>();
    // The fitter resizes the node before its own groups run, so they arrange within the fitted
    // size. Without a RectTransform there is nothing to resize.
    if (auto* fit = n.getComponent<ContentSizeFitter>(); fit != nullptr && fit->enabled() && rt != nullptr) {
        FitMode mode = axis == Axis::Horizontal ? fit->horizontalFit : fit->verticalFit;
        if (mode != FitMode::Unconstrained) {
            LayoutSizes s = LayoutGroup::sizesOf(*rt, axis);
            rt->setSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
        }
    }
    for (auto* g : n.getComponents<LayoutGroup>()) {
        if (g->enabled()) {
            g->arrange(axis);
        }
    }
    for (Node* c : n.children()) {
        arrange(*c, axis);
    }
}

// Unlike the two walks above, this one also visits inactive nodes.
void place(Node& n) {
    if (auto* rt = n.getComponent<RectTransform>()) {
        rt->applyPosition();
    }
    for (Node* c : n.children()) {
        place(*c);
    }
}

} // namespace

void LayoutSystem::layoutSubtree(Node& root) {
    // Sizes first settle top-down so that groups read their parents' current sizes.
    place(root);
    // The horizontal axis is finished before the vertical one is calculated, so heights may depend
    // on final widths.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        calculate(root, axis);
        arrange(root, axis);
    }
    place(root);
}

void LayoutSystem::layoutCanvas(Canvas& canvas, Vec2 screen) {
    canvas.fitToScreen(screen);
    layoutSubtree(canvas.node());
}

void LayoutSystem::layoutAll(Vec2 screen) {
    for (Canvas* c : Canvas::drawOrder()) {
        layoutCanvas(*c, screen);
    }
}

} // namespace engine::ui
