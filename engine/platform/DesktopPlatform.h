#pragma once

#include "engine/core/Application.h"
#include "engine/core/Result.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/web/WebHostWindow.h"

#include <memory>

namespace engine {

// What the desktop module (engine/desktop, opened by DesktopModule) makes for a windowed run.
class DesktopPlatform {
public:
    virtual ~DesktopPlatform() = default;

    // Fails with the reason when there is no display or no OpenGL 3.3 core context.
    virtual Result<std::unique_ptr<DesktopWindow>> createWindow(const WindowOptions& options) = 0;
    // Adds the input backend to application: the windows' mouse, keyboard and touch events become Input's
    // raw events. A window must exist.
    virtual void addInput(Application& application) = 0;
    // The window as the host of web views over it; the window must outlive it.
    virtual std::unique_ptr<WebHostWindow> createWebHost(DesktopWindow& window) = 0;
};

} // namespace engine
