#pragma once

#include "engine/web/WebHostWindow.h"

struct SDL_Window;

namespace engine {

// The SDL window as the host of web views (SdlWindow::native() gives it). The window must outlive it.
class SdlWebHost : public WebHostWindow {
public:
    explicit SdlWebHost(SDL_Window* window) : mWindow(window) {}
    [[nodiscard]] WebHostGeometry geometry() const override;

private:
    SDL_Window* mWindow;
};

} // namespace engine
