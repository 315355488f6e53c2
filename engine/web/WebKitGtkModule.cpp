#include "engine/web/WebKitGtkModule.h"

#include "engine/core/Log.h"
#include "engine/core/SharedModule.h"
#include "engine/core/SystemInfo.h"
#include "engine/web/WebAccessPolicy.h"
#include "engine/web/WebView.h"

#include <typeinfo>

namespace engine {

namespace {

// One symbol of each engine object that the module binds to, so that every program able to open it (every
// one that links this file) holds them. The test WebKitGtkModule.ProgramsDefineWhatTheModuleBindsTo lists
// what is missing when the module starts using another one.
[[gnu::used]] const void* const MODULE_NEEDS[] = {
    &typeid(WebBackend),
    &typeid(WebView),
    reinterpret_cast<const void*>(&WebAccessPolicy::hostOf),
    reinterpret_cast<const void*>(&Log::info),
    reinterpret_cast<const void*>(&SystemInfo::screenWidth),
};

} // namespace

const char* WebKitGtkModule::fileName() {
    return SHOWCASE_WEBKIT_MODULE_FILE;
}

std::vector<std::filesystem::path> WebKitGtkModule::candidates() {
    return SharedModule::candidates(fileName(), SHOWCASE_WEBKIT_MODULE_BUILD_PATH);
}

Result<WebKitGtkModule::Factory> WebKitGtkModule::open(const std::vector<std::filesystem::path>& paths) {
    return SharedModule::openEntry<Factory>(paths, FACTORY_SYMBOL, LOAD_FAILURE, "Web view library loaded: ");
}

Result<std::unique_ptr<WebBackend>> WebKitGtkModule::createBackend(const WebSettings& settings,
                                                                   WebHostWindow* host) {
    // Once per process: a module that failed to load fails the same way again.
    static const Result<Factory> factory = open(candidates());
    if (!factory) {
        return Result<std::unique_ptr<WebBackend>>::failure(factory.error());
    }
    Result<std::unique_ptr<WebBackend>> backend =
        Result<std::unique_ptr<WebBackend>>::failure("The web view library made no backend");
    (*factory)(settings, host, backend);
    return backend;
}

} // namespace engine
