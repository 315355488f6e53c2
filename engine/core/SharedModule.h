#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// A shared module of the engine that programs open with dlopen the first time they need it, so that a run
// which never needs it maps none of the libraries behind it (engine/web/WebKitGtkModule.h,
// engine/platform/DesktopModule.h).
//
// The module links no engine library: the engine symbols it uses stay undefined in it and bind, when it is
// opened, to the program's own, which exports them (--export-dynamic). A second copy of the engine in the
// module would have a log, a screen size and a current context of its own. Each loader references every
// engine object its module needs, so that every program able to open it links them, and a test checks the
// programs against the module's undefined symbols.
class SharedModule {
public:
    // Where a module is looked for, in order: beside the running program (an installed program and its
    // module), then where the build put it.
    static std::vector<std::filesystem::path> candidates(const char* fileName, const char* buildPath);

    // Opens the first of paths that exists (where none does, the first, for the loader's reason) with every
    // symbol bound at once, so that a module the program cannot satisfy fails here and not in a later call,
    // and returns its entry point. The module's own symbols stay out of the program's lookups, and it is
    // never closed once it has opened. Logs loaded followed by the path when it opens; fails with failure
    // followed by the loader's reason.
    static Result<void*> open(const std::vector<std::filesystem::path>& paths, const char* entry,
                              const std::string& failure, const std::string& loaded);
    // The same, with the entry point as the function type the module defines it with.
    template <class Entry>
    static Result<Entry> openEntry(const std::vector<std::filesystem::path>& paths, const char* entry,
                                   const std::string& failure, const std::string& loaded) {
        auto found = open(paths, entry, failure, loaded);
        if (!found) {
            return Result<Entry>::failure(found.error());
        }
        return reinterpret_cast<Entry>(*found);
    }
};

} // namespace engine
