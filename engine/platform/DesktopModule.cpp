#include "engine/platform/DesktopModule.h"

#include "engine/core/Application.h"
#include "engine/core/Math.h"
#include "engine/core/SharedModule.h"
#include "engine/core/SystemInfo.h"
#include "engine/input/Input.h"
#include "engine/render/Drivers.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Screen.h"

#include <typeinfo>

namespace engine {

namespace {

// One symbol of each engine object that the module binds to, so that every program able to open it (every
// one that links this file) holds them. The test DesktopModule.ProgramsDefineWhatTheModuleBindsTo lists
// what is missing when the module starts using another one.
[[gnu::used]] const void* const MODULE_NEEDS[] = {
    &typeid(GraphicsContext),
    reinterpret_cast<const void*>(&Application::current),
    reinterpret_cast<const void*>(&SystemInfo::screenWidth),
    reinterpret_cast<const void*>(&math::angleAxis),
    reinterpret_cast<const void*>(&Input::shake),
    reinterpret_cast<const void*>(&Screen::setSize),
    reinterpret_cast<const void*>(&gpu::keepGlDriversLoaded),
};

} // namespace

const char* DesktopModule::fileName() {
    return SHOWCASE_DESKTOP_MODULE_FILE;
}

std::vector<std::filesystem::path> DesktopModule::candidates() {
    return SharedModule::candidates(fileName(), SHOWCASE_DESKTOP_MODULE_BUILD_PATH);
}

Result<DesktopPlatform*> DesktopModule::open(const std::vector<std::filesystem::path>& paths) {
    auto entry =
        SharedModule::openEntry<Entry>(paths, ENTRY_SYMBOL, LOAD_FAILURE, "Desktop window library loaded: ");
    if (!entry) {
        return Result<DesktopPlatform*>::failure(entry.error());
    }
    DesktopPlatform* made = (*entry)();
    if (made == nullptr) {
        return Result<DesktopPlatform*>::failure(std::string(LOAD_FAILURE) + fileName() +
                                                 " made no platform");
    }
    return made;
}

Result<DesktopPlatform*> DesktopModule::platform() {
    static const Result<DesktopPlatform*> opened = open(candidates());
    return opened;
}

} // namespace engine
