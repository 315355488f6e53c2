// Sections: set-up and passes | contexts and GL objects | one frame | captures and screenshots
//
// The drawing itself lives in the passes: ScenePass (one camera's picture, with SurfacePainter,
// EffectPainter and StudioPass), PostPass (edge smoothing without multisampling), PassList (the camera
// and overlay passes: UI, AR background), over a RenderTarget that is resolved onto the window or read
// back here.

#include "engine/render/Renderer.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawResources.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/PassList.h"
#include "engine/render/PostPass.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneContent.h"
#include "engine/render/ScenePass.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenshotWriter.h"

#include <cstdio>
#include <epoxy/gl.h>
#include <set>
#include <string_view>

namespace engine {

// --- set-up and passes ---------------------------------------------------------------------------------

struct Renderer::Impl {
    // scene is initialised from options, not from the moved-from parameter. This relies on options
    // being declared before scene, since members are initialised in declaration order.
    explicit Impl(RendererOptions o) : options(std::move(o)), scene(options.environment) {}

    RendererOptions options;
    // Either the context handed to the constructor, which the caller owns, or the one held in
    // owned.
    GraphicsContext* context = nullptr;
    // Declared before target and so destroyed after it: the target can delete its buffers only
    // while the context's token is alive.
    std::unique_ptr<HeadlessContext> owned;
    // Stays set after one failed attempt, so that later frames neither try again nor repeat the
    // error.
    bool contextFailed = false;

    // GL objects of `context`; remade when the context changes.
    std::weak_ptr<std::uint64_t> glToken;
    // True only after resources.build() has succeeded for the context identified by glToken.
    bool glReady = false;
    DrawResources resources;
    ScenePass scene;
    PostPass post;
    RenderTarget target;
    // Never reset: once a multisampled target was refused, later frames ask for a single-sampled
    // one straight away.
    bool multisampleRefused = false;
    bool softwareRasteriser = false;

    PassList passes;
    SceneContent content;
    // Filled while a frame is drawn; lastFrame() sees it only after the frame has succeeded.
    FrameStats stats;
    std::set<unsigned> reportedGlErrors;
    bool drawing = false; // a pass that asks for a capture would draw over the frame being drawn

    [[nodiscard]] HeadlessOptions headlessOptions() const;
    bool ensureContext();
    bool ensureGl();
    // Sizes the target for this frame and chooses how its edges are smoothed (stats.antiAliasing).
    bool ensureTarget();
    bool drawFrame(const StudioLighting& lighting, SceneManager& scenes);
};

Renderer::Renderer(GraphicsContext* context, RendererOptions options)
    : mImpl(std::make_unique<Impl>(std::move(options))), mApp(Application::current()) {
    mImpl->context = context;
    // The callback captures this, so it must be removed before the renderer goes.
    mSystem = mApp->addSystem(FrameStep::Render, [this] {
        // Headless runs draw only when a capture is asked for.
        if (!mApp->headless()) {
            renderFrame();
        }
    });
}

Renderer::~Renderer() {
    // The pointers are only compared here; mApp is used only while it is still the current
    // application.
    if (Application::tryCurrent() == mApp) {
        mApp->removeSystem(mSystem);
    }
    // GL objects go with their context: delete them only while it is there and can be made current.
    Impl& d = *mImpl;
    // The token is tested before makeCurrent() because the context pointer may dangle once the
    // token has expired. Making the context current also serves the RenderTarget, whose destructor
    // runs after this body and deletes only in the current context.
    const bool live = d.context != nullptr && d.glReady && !d.glToken.expired() && d.context->makeCurrent();
    if (live) {
        d.resources.destroy();
        d.post.destroy();
        d.scene.surfaces().destroy();
    } else {
        d.resources.forget();
        d.post.forget();
        d.scene.surfaces().forget();
    }
}

int Renderer::addCameraPass(int order, Pass pass) {
    return mImpl->passes.add(PassList::Kind::PerCamera, order, std::move(pass));
}

int Renderer::addOverlayPass(int order, Pass pass) {
    return mImpl->passes.add(PassList::Kind::Overlay, order, std::move(pass));
}

// Camera and overlay passes live in one list, so an id from either add function works here.
void Renderer::removePass(int id) {
    mImpl->passes.remove(id);
}

// Leaves the framebuffer binding alone; the target has to be bound already.
void Renderer::prepareOverlayState(const RenderView& view) {
    glViewport(view.x, view.y, view.width, view.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // A pass that turns the depth test on can thus be hidden by the scene without changing its
    // depth, unless it enables depth writes too.
    glDepthMask(GL_FALSE);
    // The camera's clip planes hug its scene; what a pass draws beyond them is kept at the nearest or
    // farthest depth instead of being cut away.
    if (view.camera != nullptr) {
        glEnable(GL_DEPTH_CLAMP);
    } else {
        glDisable(GL_DEPTH_CLAMP);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    // The blend function applies to alpha as well: drawing alpha 0.5 over an opaque pixel would
    // leave 0.5 * 0.5 + 1 * 0.5 = 0.75. Keeping alpha writes off preserves the target's value.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glUseProgram(0);
    glBindVertexArray(0);
    // Only the 2D texture of unit 0 is unbound, and unit 0 is left active; other units keep their
    // bindings.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// --- contexts and GL objects ---------------------------------------------------------------------------

GraphicsContext* Renderer::context() {
    return mImpl->ensureContext() ? mImpl->context : nullptr;
}

void Renderer::prepareContext() {
    // Nothing to prepare when a context exists already or creating one has failed.
    if (mImpl->context == nullptr && !mImpl->contextFailed) {
        HeadlessContext::prepare(mImpl->headlessOptions());
    }
}

// Used both for preparing and for creating the context, so the two ask for the same thing as long
// as the screen size does not change in between.
HeadlessOptions Renderer::Impl::headlessOptions() const {
    HeadlessOptions ho;
    ho.width = Screen::width();
    ho.height = Screen::height();
    ho.shaderCache = options.shaderCache;
    return ho;
}

// A given context always wins; an offscreen one is made at most once, on first need.
bool Renderer::Impl::ensureContext() {
    if (context != nullptr) {
        return true;
    }
    if (contextFailed) {
        return false;
    }
    auto made = HeadlessContext::create(headlessOptions());
    if (!made) {
        Log::error("Renderer: no offscreen OpenGL context: " + made.error());
        contextFailed = true;
        return false;
    }
    owned = std::move(made.value());
    context = owned.get();
    return true;
}

// Makes the context current and ensures that the shared GL objects belong to it. Contexts are told
// apart by token, not by address, as a new one could sit where an old one was.
bool Renderer::Impl::ensureGl() {
    if (!context->makeCurrent()) {
        Log::error("Renderer: the OpenGL context cannot be made current");
        return false;
    }
    const auto token = context->token().lock();
    if (glReady && token && glToken.lock() == token) {
        return true;
    }
    // Cleared first, so that a failed build is not taken for a usable one: the next frame builds
    // again, and the destructor does not try to delete.
    glReady = false;
    // Objects of a previous context are forgotten, not deleted into this one.
    resources.forget();
    post.forget();
    scene.surfaces().forget();
    if (Status built = resources.build(); !built) {
        Log::error("Renderer: " + built.error());
        return false;
    }
    // Has to be known before ensureTarget(), which resolves AntiAliasing::Auto with it.
    softwareRasteriser = context->softwareRasteriser();
    glToken = token;
    glReady = true;
    return true;
}

// The target is not among the objects forgotten in ensureGl(), because RenderTarget checks its own
// context token.
bool Renderer::Impl::ensureTarget() {
    AntiAliasing mode = options.antiAliasing;
    if (mode == AntiAliasing::Auto) {
        mode = softwareRasteriser ? AntiAliasing::PostProcess : AntiAliasing::Multisample;
    }
    // With msaaSamples at 0 or 1, Multisample mode ends up as Off below, not as PostProcess.
    const bool multisample = mode == AntiAliasing::Multisample && options.msaaSamples > 1;
    const int samples = multisample && !multisampleRefused ? options.msaaSamples : 0;
    if (!target.ensure(Screen::width(), Screen::height(), samples)) {
        // A second attempt makes sense only if the first one asked for samples; repeating a
        // refused single-sampled request would change nothing.
        if (samples == 0 || !target.ensure(Screen::width(), Screen::height(), 0)) {
            return false;
        }
        multisampleRefused = true;
        Log::warning("Renderer: no multisampled framebuffer; edges are smoothed by a post-process pass");
    }
    // Goes by what the target got, not by what was asked. If 4 samples were wanted but the context
    // offers none, ensure() succeeds with 0 and the next branch chooses the post-process pass.
    if (multisample && target.samples() > 1) {
        stats.antiAliasing = AntiAliasing::Multisample;
    } else if (mode == AntiAliasing::PostProcess || multisample) {
        stats.antiAliasing = AntiAliasing::PostProcess;
    } else {
        stats.antiAliasing = AntiAliasing::Off;
    }
    return true;
}

// --- one frame -----------------------------------------------------------------------------------------

bool Renderer::Impl::drawFrame(const StudioLighting& lighting, SceneManager& scenes) {
    // Comes before anything is changed, so a nested request leaves the outer frame's stats and
    // target as they are.
    if (drawing) {
        Log::error("Renderer: a frame was asked for while one is being drawn (from a pass?); it is skipped");
        return false;
    }
    // Clears the flag on every way out, early returns and exceptions included; otherwise one
    // failed frame would block all later ones.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard(drawing);
    // Reset before ensureTarget(), which writes stats.antiAliasing.
    stats = {};
    // The order matters: ensureGl() needs a context, and ensureTarget() makes GL calls that need
    // it to be current.
    if (!ensureContext() || !ensureGl() || !ensureTarget()) {
        return false;
    }
    const bool smoothing = stats.antiAliasing == AntiAliasing::PostProcess;
    target.bind();
    glViewport(0, 0, target.width(), target.height());
    // glClear() obeys the scissor test and the write masks, and the previous frame's passes may
    // have left any of them changed.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);

    // Gathered once and shared by all cameras of the frame.
    content.gather(scenes);
    for (const Camera* camera : Camera::allCameras()) {
        const RenderView view = scene.draw(resources, *camera, content, lighting, target, stats.drawCalls);
        // Runs before the camera passes, so that what they draw is not smoothed along with the
        // scene.
        if (smoothing && post.smoothEdges(resources, view, target)) {
            ++stats.drawCalls;
        }
        passes.run(PassList::Kind::PerCamera, view, target);
        // prepareOverlayState() turns clamping on for camera passes; left on, the next camera's
        // scene would no longer be cut at its clip planes.
        glDisable(GL_DEPTH_CLAMP);
        ++stats.cameras;
    }
    // With no camera set, the matrices stay identity and prepareOverlayState() turns depth
    // clamping off. Overlays run once per frame, even when there is no camera at all.
    RenderView overlay;
    overlay.width = target.width();
    overlay.height = target.height();
    passes.run(PassList::Kind::Overlay, overlay, target);
    // Alpha writes may still be off after the passes, and present() may clear the window for its
    // borders.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // One report per kind of error: a faulty pass would otherwise flood the log every frame.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // insert() reports false for a code seen before. The loop still runs until GL_NO_ERROR,
        // since several error flags can be pending at once.
        if (reportedGlErrors.insert(e).second) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", e);
            Log::warning(std::string("Renderer: OpenGL error ") + code + " while drawing a frame");
        }
    }
    return true;
}

void Renderer::renderFrame() {
    Impl& d = *mImpl;
    // A failed frame presents nothing and keeps the stats of the last good one.
    if (!d.drawFrame(lighting, mApp->scenes())) {
        return;
    }
    if (d.context->hasWindow()) {
        // The window's size in this call may differ from the screen's, in which case present()
        // scales the picture.
        d.target.present(d.context->drawableWidth(), d.context->drawableHeight());
    }
    mStats = d.stats;
}

// --- captures and screenshots --------------------------------------------------------------------------

Result<Image> Renderer::capture() {
    return capture(Screen::width(), Screen::height());
}

Result<Image> Renderer::capture(int width, int height) {
    if (width <= 0 || height <= 0) {
        return Result<Image>::failure("Renderer::capture(): the size must be positive, not " +
                                      std::to_string(width) + "x" + std::to_string(height));
    }
    Impl& d = *mImpl;
    // Lasts until the function returns, so ensureTarget() sizes the target to the requested
    // picture. If that differs from the window's frames, the buffers are rebuilt now and again at
    // the next frame.
    Screen::ScopedSize size(width, height);
    // Also fails when called from inside a pass, since a frame is being drawn then.
    if (!d.drawFrame(lighting, mApp->scenes())) {
        return Result<Image>::failure(
            "Renderer::capture(): nothing can be drawn (no OpenGL context; see the log)");
    }
    // Captures count as frames too: lastFrame() describes them even if reading back fails below.
    mStats = d.stats;
    Image img = d.target.read();
    if (img.empty()) {
        return Result<Image>::failure("Renderer::capture(): the picture could not be read back");
    }
    return Result<Image>(std::move(img));
}

bool Renderer::screenshot(const std::string& pngPath) {
    auto img = capture();
    if (!img) {
        Log::error("Screenshot " + pngPath + " failed: " + img.error());
        return false;
    }
    // Success here depends on the file being written as well, not just on the capture.
    return ScreenshotWriter::writeNow(*img, pngPath);
}

} // namespace engine
