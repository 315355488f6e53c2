#pragma once

namespace engine::ui {

class Canvas;
class UIMesh;

// Collects a canvas's graphics, in draw order (sibling order, the last on top), into one mesh, with the
// canvas groups' alpha and the masks' clips applied. No GL: tests read the mesh directly.
class CanvasMesher {
public:
    static void build(const Canvas& canvas, UIMesh& mesh);
};

} // namespace engine::ui
