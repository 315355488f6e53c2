#pragma once

#include "engine/core/Result.h"
#include "engine/platform/DesktopPlatform.h"

#include <filesystem>
#include <vector>

namespace engine {

// The desktop window, its input and its web host (SDL2, engine/desktop) are a shared module of their own,
// opened the first time a windowed run needs them: SDL2 brings some 40 libraries (sound servers, X11
// extensions, Wayland, DRM), which a headless run (every test and benchmark) would otherwise map and bind at
// launch for nothing. The module binds to the program's engine (see SharedModule); it is opened once per
// process and never closed.
class DesktopModule {
public:
    // The module's one entry point: the platform it makes, which lives as long as the process.
    using Entry = DesktopPlatform* (*)();
    static constexpr const char* ENTRY_SYMBOL = "showcase_desktop_platform";
    static constexpr const char* LOAD_FAILURE = "The desktop window library could not be loaded: ";

    // The file name of the module (the build names it).
    static const char* fileName();

    // The module's platform, opened on the first call. Fails, the same way on every call, when the module
    // cannot be loaded (LOAD_FAILURE and the loader's reason).
    static Result<DesktopPlatform*> platform();

    // Where the module is looked for, in order: beside the running program, then in the build tree.
    static std::vector<std::filesystem::path> candidates();

    // Opens the first of paths that exists and asks it for its platform.
    static Result<DesktopPlatform*> open(const std::vector<std::filesystem::path>& paths);
};

} // namespace engine
