#pragma once

#include "engine/core/Application.h"
#include "engine/render/GraphicsContext.h"

#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Showcase";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    // For tests under Xvfb: the window exists but is not mapped.
    bool hidden = false;
};

// The desktop window as programs see it: the application's platform backend (its events, its close button)
// and the OpenGL context the renderer draws into. The desktop module makes it (DesktopPlatform).
class DesktopWindow : public PlatformBackend, public GraphicsContext {
public:
    ~DesktopWindow() override = default;
};

} // namespace engine
