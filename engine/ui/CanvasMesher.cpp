/*
 * Walks a canvas's node tree depth first and lets each enabled graphic add itself to the mesh. A
 * node's graphics come before its children's, so children lie on top.
 */
#include "engine/ui/CanvasMesher.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIMesh.h"

namespace engine::ui {

namespace {

// alpha, clipped and clip are passed by value, so what a node changes reaches its subtree but not
// its siblings.
void visit(Node& n, float alpha, bool clipped, Rect clip, UIMesh& mesh) {
    if (!n.activeSelf()) {
        return;
    }
    for (auto* g : n.getComponents<CanvasGroup>()) {
        if (g->enabled()) {
            alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
        }
    }
    if (alpha <= 0.0f) {
        return;
    }
    if (auto* mask = n.getComponent<RectMask>(); mask != nullptr && mask->enabled()) {
        Rect b = mask->worldBounds();
        // Nested masks narrow the clip to their common area; the first one has nothing to
        // intersect with.
        clip = clipped ? clip.intersect(b) : b;
        clipped = true;
    }
    mesh.setClip(clipped, clip);
    for (auto* g : n.getComponents<Graphic>()) {
        if (g->enabled()) {
            g->populate(mesh, alpha);
        }
    }
    for (Node* c : n.children()) {
        visit(*c, alpha, clipped, clip, mesh);
        // The child may have left its own clip on the mesh.
        mesh.setClip(clipped, clip);
    }
}

} // namespace

void CanvasMesher::build(const Canvas& canvas, UIMesh& mesh) {
    mesh.clear();
    visit(canvas.node(), 1.0f, false, {}, mesh);
}

} // namespace engine::ui
