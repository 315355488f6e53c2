/*
 * Opens an SDL window with an OpenGL context, keeps that context current for the renderer and
 * turns SDL's window events into application state. create() builds the object in stages, and the
 * destructor undoes whichever stages were reached, so an early return needs no cleanup of its own.
 * After that, poll() drains the queue, updating the minimised flag and the drawable size, and
 * swapBuffers() consults that flag.
 */
#include "engine/desktop/SdlWindow.h"

#include "engine/render/Drivers.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>
#include <string_view>

namespace engine {

namespace {

// The message is complete before the caller's half-built window is destroyed, so SDL calls in the
// destructor can't replace the error text.
Result<std::unique_ptr<SdlWindow>> failure(const std::string& what) {
    return Result<std::unique_ptr<SdlWindow>>::failure("SdlWindow: " + what + ": " + SDL_GetError());
}
} // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::create(const WindowOptions& options) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // SDL makes GL contexts current while it sets up (an extension probe, then the window's own); a thread
    // cannot go to GLX with an EGL context still current.
    w->releaseOther();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return failure("no video");
    }
    // Set only after success, so that the destructor pairs each successful start with one
    // SDL_QuitSubSystem.
    w->mVideo = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws (multisampled) into its own framebuffer and copies the picture here.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (w->mWindow == nullptr) {
        return failure("cannot open a window");
    }
    w->mContext = SDL_GL_CreateContext(w->mWindow);
    if (w->mContext == nullptr) {
        return failure("no OpenGL 3.3 core context");
    }
    gpu::keepGlDriversLoaded();
    if (!w->makeCurrent()) {
        return failure("cannot make the OpenGL context current");
    }
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1); // adaptive vsync is not everywhere
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    // Only a density the display reports replaces the one set (a --dpi option, or the default).
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(w->mWindow);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
        Screen::setDpi(ddpi);
    }
    // The drawable may differ from the size asked for: 960x600 on a display of double density can
    // give 1920x1200 pixels.
    w->refreshSize();
    return Result<std::unique_ptr<SdlWindow>>(std::move(w));
}

SdlWindow::~SdlWindow() {
    // Order matters here: the context is let go before it is deleted, it is deleted before its
    // window, and SDL's video part stops last. The checks let a window that failed partway through
    // create() pass through too.
    if (GraphicsContext::current() == this) {
        doneCurrent();
    }
    retire();
    if (mContext != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    }
    if (mWindow != nullptr) {
        SDL_DestroyWindow(mWindow);
    }
    if (mVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlWindow::refreshSize() {
    SDL_GL_GetDrawableSize(mWindow, &mDrawableWidth, &mDrawableHeight);
    Screen::setSize(mDrawableWidth, mDrawableHeight);
}

bool SdlWindow::poll() {
    // A quit request only clears this flag. The loop still empties the queue, so listeners also
    // get the events behind it.
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            // Events of other windows change nothing here, but they still reach the listeners
            // below.
            keepRunning = false;
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(mWindow)) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!mMinimised) {
                    mMinimised = true;
                    Application::current()->requestPause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                // Several of these events can follow one restore, and SHOWN also comes when the
                // window first opens. The flag lets through one resume request for each earlier
                // pause.
                if (mMinimised) {
                    mMinimised = false;
                    Application::current()->requestPause(false);
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                refreshSize();
                break;
            default:
                break;
            }
        }
        // A copy of the list, so that a listener may add or remove listeners.
        const auto listeners = mListeners;
        for (const auto& [id, listener] : listeners) {
            listener(e);
        }
    }
    return keepRunning;
}

void SdlWindow::present() {
    swapBuffers();
}

bool SdlWindow::makeCurrent() {
    // Both records must agree. If other code has switched contexts through SDL directly, the first
    // test alone would wrongly skip the switch.
    if (GraphicsContext::current() == this && SDL_GL_GetCurrentContext() == mContext) {
        return true;
    }
    releaseOther();
    if (SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext)) != 0) {
        return false;
    }
    // Recorded only once SDL has switched, so a failed call doesn't leave this window marked as
    // current.
    markCurrent();
    return true;
}

void SdlWindow::doneCurrent() {
    SDL_GL_MakeCurrent(mWindow, nullptr);
    markDone();
}

void SdlWindow::swapBuffers() {
    if (!mMinimised) {
        SDL_GL_SwapWindow(mWindow);
    }
}

int SdlWindow::addEventListener(EventListener listener) {
    // Ids count up from 1 and aren't reused, so an old id can't remove a newer listener.
    const int id = mNextListener++;
    mListeners.emplace_back(id, std::move(listener));
    return id;
}

void SdlWindow::removeEventListener(int id) {
    // An unknown id removes nothing. A listener removed while poll() is handing out an event may
    // still get that event, since poll() walks a copy of the list.
    std::erase_if(mListeners, [id](const auto& entry) { return entry.first == id; });
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(mWindow, title.c_str());
}

} // namespace engine
