/*
 * Creates the SDL window, its input and its web host behind the platform interface, and hands the
 * platform out through a function with C linkage, whose name stays unmangled for lookup.
 */
#include "engine/desktop/SdlPlatform.h"

#include "engine/desktop/SdlInput.h"
#include "engine/desktop/SdlWebHost.h"
#include "engine/desktop/SdlWindow.h"
#include "engine/platform/DesktopModule.h"

#include <type_traits>

namespace engine {

Result<std::unique_ptr<DesktopWindow>> SdlPlatform::createWindow(const WindowOptions& options) {
    auto window = SdlWindow::create(options);
    if (!window) {
        return Result<std::unique_ptr<DesktopWindow>>::failure(window.error());
    }
    return std::unique_ptr<DesktopWindow>(std::move(*window));
}

void SdlPlatform::addInput(Application& application) {
    application.add<SdlInput>(SdlInput::Feed::WatchQueue);
}

std::unique_ptr<WebHostWindow> SdlPlatform::createWebHost(DesktopWindow& window) {
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    // A window of another kind yields a null handle, for which SdlWebHost reports an invisible
    // geometry.
    return std::make_unique<SdlWebHost>(sdl != nullptr ? sdl->native() : nullptr);
}

} // namespace engine

// What the program looks up by name when it opens this module (DesktopModule::ENTRY_SYMBOL).
extern "C" engine::DesktopPlatform* showcase_desktop_platform() {
    static engine::SdlPlatform platform;
    return &platform;
}
// A lookup by name checks no types, so a changed signature is made to fail the build here.
static_assert(std::is_same_v<decltype(&showcase_desktop_platform), engine::DesktopModule::Entry>);
