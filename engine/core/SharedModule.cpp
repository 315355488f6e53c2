/*
 * Finds a shared module on disk, opens it and returns the address of its entry point. candidates
 * supplies the search order that open walks through, and failures come back as text in the Result.
 */
#include "engine/core/SharedModule.h"

#include "engine/core/Log.h"

#include <dlfcn.h>
#include <system_error>

namespace engine {

std::vector<std::filesystem::path> SharedModule::candidates(const char* fileName, const char* buildPath) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, only the build path is offered. Otherwise a program at
    // /opt/app/run looks for /opt/app/ plus fileName first.
    if (!error) {
        paths.push_back(program.parent_path() / fileName);
    }
    paths.emplace_back(buildPath);
    return paths;
}

Result<void*> SharedModule::open(const std::vector<std::filesystem::path>& paths, const char* entry,
                                 const std::string& failure, const std::string& loaded) {
    if (paths.empty()) {
        return Result<void*>::failure(failure + "no place to look for the module");
    }
    std::filesystem::path chosen = paths.front();
    for (const auto& path : paths) {
        // With an error code, exists does not throw; a path that cannot be examined counts as
        // absent.
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            chosen = path;
            break;
        }
    }
    void* module = dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return Result<void*>::failure(failure + dlerror());
    }
    void* found = dlsym(module, entry);
    if (found == nullptr) {
        // Copied before dlclose, which may replace the loader's message.
        std::string reason = dlerror();
        dlclose(module);
        return Result<void*>::failure(failure + reason);
    }
    Log::info(loaded + chosen.string());
    return found;
}

} // namespace engine
