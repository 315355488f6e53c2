#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// An OpenGL 3.3 core context the renderer draws with: a window's (SdlWindow) or an offscreen one
// (HeadlessContext). GPU objects remember the context they were made in through its liveness token, so a
// texture that outlives its context is neither deleted into another context nor drawn from a stale name;
// it is uploaded again into the next one.
class GraphicsContext {
public:
    GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;
    virtual ~GraphicsContext();

    // Makes this the thread's context. Another context of ours that is current is released first: a thread
    // cannot switch between an EGL and a GLX context directly.
    virtual bool makeCurrent() = 0;
    // Leaves the thread without this context.
    virtual void doneCurrent() {}
    // True when there is a window back buffer to present to; false for offscreen-only contexts.
    [[nodiscard]] virtual bool hasWindow() const { return false; }
    virtual void swapBuffers() {}
    // The drawable size in pixels.
    [[nodiscard]] virtual int drawableWidth() const = 0;
    [[nodiscard]] virtual int drawableHeight() const = 0;
    // Renderer strings, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    [[nodiscard]] virtual const char* rendererName() const;
    // True for Mesa's software rasterisers (llvmpipe, softpipe), which compile a pipeline for every new
    // combination of state they draw with: work a GPU does for free can cost them a compile.
    [[nodiscard]] bool softwareRasteriser() const;

    [[nodiscard]] std::weak_ptr<std::uint64_t> token() const { return mToken; }
    // The context that was made current last, or nullptr.
    [[nodiscard]] static GraphicsContext* current();

protected:
    // Releases another current context; subclasses call it at the start of makeCurrent().
    void releaseOther();
    void markCurrent();
    void markDone();
    // Subclasses call this before destroying the native context so that GPU slots stop deleting into it.
    void retire();

private:
    std::shared_ptr<std::uint64_t> mToken;
};

} // namespace engine
