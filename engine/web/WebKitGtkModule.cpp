#include "engine/web/WebKitGtkModule.h"

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/web/WebAccessPolicy.h"
#include "engine/web/WebView.h"

#include <dlfcn.h>
#include <system_error>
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
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        paths.push_back(program.parent_path() / fileName());
    }
    paths.emplace_back(SHOWCASE_WEBKIT_MODULE_BUILD_PATH);
    return paths;
}

Result<WebKitGtkModule::Factory> WebKitGtkModule::open(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) {
        return Result<Factory>::failure(std::string(LOAD_FAILURE) + "no place to look for " + fileName());
    }
    std::filesystem::path chosen = paths.front();
    for (const auto& path : paths) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            chosen = path;
            break;
        }
    }
    // Local: the module's own symbols (and GTK's) stay out of the program's lookups.
    void* module = dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return Result<Factory>::failure(std::string(LOAD_FAILURE) + dlerror());
    }
    void* entry = dlsym(module, FACTORY_SYMBOL);
    if (entry == nullptr) {
        std::string reason = dlerror();
        dlclose(module);
        return Result<Factory>::failure(std::string(LOAD_FAILURE) + reason);
    }
    Log::info("Web view library loaded: " + chosen.string());
    return reinterpret_cast<Factory>(entry);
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
