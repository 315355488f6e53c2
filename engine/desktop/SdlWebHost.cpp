/*
 * Describes the SDL window to the web view side, asking SDL afresh at each call for position, size
 * and visibility.
 */
#include "engine/desktop/SdlWebHost.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

WebHostGeometry SdlWebHost::geometry() const {
    WebHostGeometry g;
    if (mWindow == nullptr) {
        g.visible = false;
        return g;
    }
    SDL_SysWMinfo info;
    // SDL needs the caller's version filled in before SDL_GetWindowWMInfo, or the call fails.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(mWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        g.nativeWindow = static_cast<unsigned long>(info.info.x11.window);
    }
    SDL_GetWindowPosition(mWindow, &g.x, &g.y);
    SDL_GetWindowSize(mWindow, &g.width, &g.height);
    SDL_GL_GetDrawableSize(mWindow, &g.pixelWidth, &g.pixelHeight);
    // Without a usable drawable size, one pixel per window unit is assumed.
    if (g.pixelWidth <= 0 || g.pixelHeight <= 0) {
        g.pixelWidth = g.width;
        g.pixelHeight = g.height;
    }
    Uint32 flags = SDL_GetWindowFlags(mWindow);
    g.visible = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    return g;
}

} // namespace engine
