#pragma once

#include "engine/core/Application.h"
#include "engine/core/Result.h"
#include "engine/render/GraphicsContext.h"

#include <filesystem>
#include <memory>

namespace engine {

struct HeadlessOptions {
    int width = 1280;
    int height = 720;
    float dpi = 0.0f; // 0 keeps the density already set (SystemInfo)
    // Mesa's software rasteriser (llvmpipe) even where a GPU exists, so screenshots are the same everywhere.
    bool forceSoftware = true;
    // Headless runs (tests, tools) leave no shader cache in the user's home folder.
    bool noShaderCache = true;
    // A folder of the program's own for Mesa's cache of compiled shaders: the software rasteriser then
    // compiles a program's shaders once, not at every launch. Empty: no cache (noShaderCache decides).
    std::filesystem::path shaderCache{};
};

// An offscreen OpenGL 3.3 core context over EGL (Mesa's surfaceless platform, or a pbuffer on the default
// display), for headless runs and tests: no display is needed. It has no back buffer of its own; the renderer
// draws into framebuffer objects. As a platform backend it reports the options' screen size and never quits.
class HeadlessContext : public PlatformBackend, public GraphicsContext {
public:
    // Fails with a readable text when no EGL display or context can be had.
    static Result<std::unique_ptr<HeadlessContext>> create(const HeadlessOptions& options = {});
    // Starts opening the EGL display on a thread of its own, for a context that create() will make later:
    // the display loads and links the software rasteriser (tens of milliseconds) while the program builds
    // its scenes. Does nothing while a context exists or a display is being prepared.
    static void prepare(const HeadlessOptions& options = {});
    // For a program about to end: contexts that go from now on leave their display, and the rasteriser's
    // memory and threads, to the process's exit, which frees them at once. Ending them one by one took a
    // tenth of a short headless run.
    static void leaveToProcessExit();
    ~HeadlessContext() override;

    bool poll() override { return true; }

    bool makeCurrent() override;
    void doneCurrent() override;
    [[nodiscard]] int drawableWidth() const override { return mOptions.width; }
    [[nodiscard]] int drawableHeight() const override { return mOptions.height; }
    // Changes the size the screen reports (the framebuffers follow at the next render).
    void resize(int width, int height);

private:
    struct Native;
    explicit HeadlessContext(const HeadlessOptions& options);

    HeadlessOptions mOptions;
    std::unique_ptr<Native> mNative;
};

} // namespace engine
