#pragma once

#include <memory>

namespace engine {
struct RenderView;
}

namespace engine::ui {

class UIMesh;
class Canvas;

// Draws the canvases' batches with GL: one program, one stream buffer, one draw call per batch, scissor
// rectangles for masks. Lives in the renderer's context (made on the first draw).
class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // The overlay canvases in draw order (the renderer's overlay pass).
    void drawOverlays(const RenderView& view);
    // The camera and world canvases that view's camera draws (the renderer's camera pass).
    void drawForCamera(const RenderView& view);
    void draw(const UIMesh& mesh, const Canvas& canvas, const RenderView& view);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace engine::ui
