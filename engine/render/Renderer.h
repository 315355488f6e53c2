#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Application;
class Camera;
class GraphicsContext;

// What a drawing pass gets: the viewport it draws into and, for camera passes, the camera's matrices.
struct RenderView {
    // Viewport in pixels of the render target (origin bottom left). For overlay passes it is the whole
    // target, whose size is the screen's (Screen::width() x Screen::height()).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The camera being drawn; nullptr in overlay passes.
    const Camera* camera = nullptr;
    Mat4 view{1.0f};       // world -> eye (right-handed, looking down -z)
    Mat4 projection{1.0f}; // eye -> clip
    Mat4 viewProjection{1.0f};
};

// Ambient light of the studio and the lights used when a scene has none of its own.
struct StudioLighting {
    Color sky{0.62f, 0.64f, 0.68f, 1.0f};    // ambient from above (sRGB)
    Color ground{0.30f, 0.30f, 0.31f, 1.0f}; // ambient from below (sRGB)
    float environment = 1.0f;                // strength of the studio seen in reflections
    // With no active Light in the scene: a key light from the upper left, a fill from the right and a rim
    // light from behind, all fixed to the camera, so any product is lit like a product photo.
    bool defaultLights = true;
};

struct RendererOptions {
    int msaaSamples = 4;
};

// Draws the loaded scenes with OpenGL 3.3 core, once per frame in FrameStep::Render (windowed runs), or on
// request (captures, screenshots; headless runs draw nothing otherwise). One frame:
//
//   for every camera that renders, in ascending depth (Camera::allCameras()):
//     clear (solid colour + studio backdrop, depth only, or the AR background pass)
//     opaque mesh renderers and lines, then the soft ground shadow
//     transparent mesh renderers, lines and particles, farthest first
//     the studio vignette
//     camera passes (addCameraPass), in ascending order
//   overlay passes (addOverlayPass), in ascending order, over the whole target
//
// Everything is drawn multisampled into an offscreen target the size of the screen, then copied onto the
// window (or read back).
//
// Passes (for the UI toolkit's canvases, the AR background, debug drawing): a pass is called with the GL
// state of prepareOverlayState(): the target framebuffer bound, viewport = view's rectangle, depth test
// and face culling off, alpha blending on (src alpha, one minus src alpha), colour writes on except alpha,
// no program, vertex array or texture bound. In camera passes the depth buffer still holds the camera's
// depth (enable GL_DEPTH_TEST to use it). A pass may change any state; the renderer sets its own again.
//
// Mesh conventions: see GpuResources.h (uv origin at the picture's top left, as in glTF). Opaque meshes are
// drawn without face culling; transparent ones cull faces wound counter-clockwise on screen
// (glFrontFace(GL_CW)) unless the material is double-sided.
class Renderer {
public:
    using Pass = std::function<void(const RenderView&)>;

    // Registers the renderer in the current application's render step (the application's renderer,
    // app.renderer(), is added with app.add<Renderer>(context)). Without a context, one is made
    // offscreen (HeadlessContext) the first time something has to be drawn. Destroy the renderer before
    // the context it was given (its GL objects are deleted while that context is still there).
    explicit Renderer(GraphicsContext* context = nullptr, RendererOptions options = {});
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    int addCameraPass(int order, Pass pass);
    int addOverlayPass(int order, Pass pass);
    void removePass(int id);
    // Sets the state described above for view.
    static void prepareOverlayState(const RenderView& view);

    // Draws one frame into the window (or, offscreen, into the target only).
    void renderFrame();
    // Draws the current state offscreen at the screen's size (or the given size) and reads it back: RGB,
    // top row first.
    [[nodiscard]] Result<Image> capture();
    [[nodiscard]] Result<Image> capture(int width, int height);
    // capture() written as a PNG file (folders are created). False, with an error in the log, on failure.
    bool screenshot(const std::string& pngPath);

    // The context drawn with, made on first use when none was given; nullptr when none can be had.
    GraphicsContext* context();

    StudioLighting lighting;

    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
    };
    [[nodiscard]] const FrameStats& lastFrame() const { return mStats; }

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    FrameStats mStats;
    int mSystem = 0;
    Application* mApp = nullptr;
};

} // namespace engine
