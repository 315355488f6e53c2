#include "engine/render/HeadlessContext.h"

#include "engine/render/Drivers.h"
#include "engine/render/Screen.h"

#include <cstdlib>
#include <cstring>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <future>
#include <mutex>
#include <string>

namespace engine {

struct HeadlessContext::Native {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE; // a 1x1 pbuffer where surfaceless contexts are not offered
};

namespace {

int sLiveContexts = 0;
bool sLeaveToProcessExit = false;

bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) {
            return true;
        }
    }
    return false;
}

std::string eglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string("HeadlessContext: ") + what + " failed (EGL error " + code + ")";
}

EGLDisplay openDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE) {
            return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE) {
        return d;
    }
    return EGL_NO_DISPLAY;
}

// Read by Mesa when a display is opened, so set on the calling thread before any EGL call: setenv is not
// safe while another thread reads the environment.
void applyEnvironment(const HeadlessOptions& options) {
    if (options.forceSoftware) {
        // An explicit setting of the user's wins.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    }
    if (!options.shaderCache.empty()) {
        setenv("MESA_SHADER_CACHE_DIR", options.shaderCache.c_str(), 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "false", 0);
    } else if (options.noShaderCache) {
        // Mesa's background cache writer can still be busy when the process exits, which upsets the leak
        // checker of sanitized test runs; the few programs compile quickly anyway.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    }
}

// A display opened ahead of the first context (prepare()), and the guard of its hand-over.
std::mutex sPreparedMutex;
std::future<EGLDisplay> sPrepared;

} // namespace

void HeadlessContext::prepare(const HeadlessOptions& options) {
    applyEnvironment(options);
    std::lock_guard lock(sPreparedMutex);
    if (!sPrepared.valid() && sLiveContexts == 0) {
        sPrepared = std::async(std::launch::async, openDisplay);
    }
}

HeadlessContext::HeadlessContext(const HeadlessOptions& options)
    : mOptions(options), mNative(std::make_unique<Native>()) {}

Result<std::unique_ptr<HeadlessContext>> HeadlessContext::create(const HeadlessOptions& options) {
    applyEnvironment(options);
    std::unique_ptr<HeadlessContext> ctx(new HeadlessContext(options));
    Native& n = *ctx->mNative;
    {
        std::lock_guard lock(sPreparedMutex);
        n.display = sPrepared.valid() ? sPrepared.get() : EGL_NO_DISPLAY;
    }
    // Opened here when it was not prepared, and again when preparing failed: EGL keeps the reason of a
    // failure in the thread that met it.
    if (n.display == EGL_NO_DISPLAY) {
        n.display = openDisplay();
    }
    if (n.display == EGL_NO_DISPLAY) {
        return Result<std::unique_ptr<HeadlessContext>>::failure(eglErrorText("opening an EGL display"));
    }
    ++sLiveContexts;
    gpu::keepGlDriversLoaded();
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return Result<std::unique_ptr<HeadlessContext>>::failure(eglErrorText("eglBindAPI(OpenGL)"));
    }
    const bool surfaceless =
        hasExtension(eglQueryString(n.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    surfaceless ? 0 : EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(n.display, configAttribs, &config, 1, &count) != EGL_TRUE || count < 1) {
        return Result<std::unique_ptr<HeadlessContext>>::failure(eglErrorText("choosing an EGL config"));
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    n.context = eglCreateContext(n.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (n.context == EGL_NO_CONTEXT) {
        return Result<std::unique_ptr<HeadlessContext>>::failure(
            eglErrorText("creating an OpenGL 3.3 core context"));
    }
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        n.surface = eglCreatePbufferSurface(n.display, config, pbufferAttribs);
        if (n.surface == EGL_NO_SURFACE) {
            return Result<std::unique_ptr<HeadlessContext>>::failure(eglErrorText("creating a pbuffer"));
        }
    }
    if (!ctx->makeCurrent()) {
        return Result<std::unique_ptr<HeadlessContext>>::failure(eglErrorText("eglMakeCurrent"));
    }
    Screen::setSize(options.width, options.height);
    if (options.dpi > 0.0f) {
        Screen::setDpi(options.dpi);
    }
    return Result<std::unique_ptr<HeadlessContext>>(std::move(ctx));
}

HeadlessContext::~HeadlessContext() {
    retire();
    Native& n = *mNative;
    if (n.display != EGL_NO_DISPLAY) {
        if (n.context != EGL_NO_CONTEXT && eglGetCurrentContext() == n.context) {
            eglMakeCurrent(n.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (sLeaveToProcessExit) {
            return;
        }
        if (n.surface != EGL_NO_SURFACE) {
            eglDestroySurface(n.display, n.surface);
        }
        if (n.context != EGL_NO_CONTEXT) {
            eglDestroyContext(n.display, n.context);
        }
        // The display is shared by every context of the process; the last one shuts it down, which also
        // ends the software rasteriser's worker threads (the driver itself stays loaded).
        if (--sLiveContexts == 0) {
            eglTerminate(n.display);
            eglReleaseThread();
        }
    }
}

void HeadlessContext::leaveToProcessExit() {
    sLeaveToProcessExit = true;
}

bool HeadlessContext::makeCurrent() {
    const Native& n = *mNative;
    if (GraphicsContext::current() == this && eglGetCurrentContext() == n.context) {
        return true;
    }
    releaseOther();
    if (eglMakeCurrent(n.display, n.surface, n.surface, n.context) != EGL_TRUE) {
        return false;
    }
    markCurrent();
    return true;
}

void HeadlessContext::doneCurrent() {
    eglMakeCurrent(mNative->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    markDone();
}

void HeadlessContext::resize(int width, int height) {
    mOptions.width = width;
    mOptions.height = height;
    Screen::setSize(width, height);
}

} // namespace engine
