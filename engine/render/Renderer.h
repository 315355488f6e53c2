#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Application;
class Camera;
class GraphicsContext;
class StudioEnvironment;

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
    Mat4 projection{1.0f}; // eye -> clip, with the clip planes the picture was drawn with
    Mat4 viewProjection{1.0f};
    // Those planes' distances: the camera's own, or fitted to what it sees (Camera::clipPlanes).
    float nearClip = 0.0f;
    float farClip = 0.0f;
};

// The light of the studio around the scene, and the lights used when a scene has none of its own.
struct StudioLighting {
    Color sky{0.62f, 0.64f, 0.68f, 1.0f};    // the ceiling and upper walls: ambient from above (sRGB)
    Color ground{0.30f, 0.30f, 0.31f, 1.0f}; // the floor: ambient from below (sRGB)
    Color panels{1.0f, 0.98f, 0.95f, 1.0f};  // the softboxes around the set (sRGB)
    // Strength of the studio's reflections and of the soft light its softboxes cast; 0 leaves the lights
    // and the sky and ground ambient.
    float environment = 1.0f;
    // Lit materials take the studio from a prefiltered environment map (StudioEnvironment): reflections
    // that sharpen with smoothness and soft light from every side. Off, a cheaper analytic studio: a
    // hemisphere ambient and two reflected lights.
    bool imageBased = true;
    // With no active Light in the scene: a key light from the upper left, a fill from the right and a rim
    // light from behind, all fixed to the camera, so any product is lit like a product photo (dimmer with
    // the environment map, whose softboxes light it too).
    bool defaultLights = true;
};

enum class AntiAliasing {
    // Multisampling, except on a software rasteriser (Mesa's llvmpipe), where it would cost more than the
    // rest of the frame (four times the pixels to shade and hold, and a resolve pipeline to compile before
    // the first picture): there every frame, captures included, gets the post-process pass.
    Auto,
    // msaaSamples per pixel; where the context has no multisampling, the post-process pass instead.
    Multisample,
    // Each camera's picture smoothed after it is drawn (FXAA-style), before camera and overlay passes.
    PostProcess,
    Off,
};

struct RendererOptions {
    // Samples per pixel where multisampling is used, up to what the context offers; 0 or 1 draws without
    // anti-aliasing (unless AntiAliasing::PostProcess is asked for).
    int msaaSamples = 4;
    AntiAliasing antiAliasing = AntiAliasing::Auto;
    // The studio environment, which renderers may share; made on first use when not given.
    std::shared_ptr<const StudioEnvironment> environment;
    // Where the offscreen context keeps compiled shaders between runs (HeadlessOptions::shaderCache).
    std::filesystem::path shaderCache{};
};

// Draws the loaded scenes with OpenGL 3.3 core, once per frame in FrameStep::Render (windowed runs), or on
// request (captures, screenshots; headless runs draw nothing otherwise). One frame:
//
//   for every camera that renders, in ascending depth (Camera::allCameras()):
//     the scene pass (ScenePass):
//       clip planes fitted to what the camera sees (Camera::clipPlanes)
//       clear (solid colour + studio backdrop, depth only, or the AR background pass)
//       opaque mesh renderers, then the soft ground shadow
//       transparent mesh renderers, lines and particles, farthest first
//       the studio vignette
//     edge smoothing of the camera's picture (PostPass), with AntiAliasing::PostProcess or as the
//       fallback of multisampling
//     camera passes (addCameraPass), in ascending order
//   overlay passes (addOverlayPass), in ascending order, over the whole target
//
// Everything is drawn into an offscreen target the size of the screen, multisampled where the context
// can, then copied onto the window (or read back). The UI of overlay passes is thus never smoothed by the
// post-process pass.
//
// Passes (for the UI toolkit's canvases, the AR background, debug drawing): a pass is called with the GL
// state of prepareOverlayState(): the target framebuffer bound, viewport = view's rectangle, depth test
// and face culling off, alpha blending on (src alpha, one minus src alpha), colour writes on except alpha,
// no program, vertex array or texture bound. In camera passes the depth buffer still holds the camera's
// depth (enable GL_DEPTH_TEST to use it), and depth clamping is on: geometry a pass draws nearer or
// farther than the fitted clip planes (a canvas 100 units away behind a model 2 units away) is kept, at
// the nearest or farthest depth. A pass may change any state; the renderer sets its own again.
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
    // For a run without a window that will draw (a script that takes screenshots): begins opening the
    // offscreen display now, in the background, so that the first capture does not wait for all of it.
    void prepareContext();

    StudioLighting lighting;

    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        // How the frame's edges were smoothed: Multisample, PostProcess or Off.
        AntiAliasing antiAliasing = AntiAliasing::Off;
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
