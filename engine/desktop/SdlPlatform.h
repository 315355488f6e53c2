#pragma once

#include "engine/platform/DesktopPlatform.h"

namespace engine {

// The desktop platform of SDL2: SdlWindow, SdlInput watching SDL's queue, SdlWebHost. The module's entry
// point (DesktopModule::ENTRY_SYMBOL) hands out the one instance.
class SdlPlatform : public DesktopPlatform {
public:
    Result<std::unique_ptr<DesktopWindow>> createWindow(const WindowOptions& options) override;
    void addInput(Application& application) override;
    std::unique_ptr<WebHostWindow> createWebHost(DesktopWindow& window) override;
};

} // namespace engine
