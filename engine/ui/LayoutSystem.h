#pragma once

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace engine::ui {

class Canvas;

// The layout pass: fits root canvases to the screen, then lays out every group and fitter below them
// (horizontal sizes first, then vertical), and finally re-places every rectangle whose parent changed size.
class LayoutSystem {
public:
    static void layoutCanvas(Canvas& canvas, Vec2 screenPixels);
    // Lays out one subtree (a canvas's, or a detached preview's).
    static void layoutSubtree(Node& root);
    // Every enabled root canvas.
    static void layoutAll(Vec2 screenPixels);
};

} // namespace engine::ui
