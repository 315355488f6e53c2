#pragma once

#include "engine/core/Result.h"
#include "engine/web/WebBackend.h"
#include "engine/web/WebHostWindow.h"
#include "engine/web/WebSettings.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

// The WebKitGTK backend (engine/webkit) is a shared module of its own, opened the first time such a backend
// is made: WebKitGTK and GTK bring some 200 libraries, which a run without a web view (every headless one)
// would otherwise map and bind at launch for nothing.
//
// The module links no engine library: the engine symbols it uses (the WebBackend and WebView bases, Log,
// SystemInfo, ...) stay undefined in it and bind, when it is opened, to the program's own, which exports
// them (every program linking engine_web is linked with --export-dynamic). A second copy of the engine in the
// module would have a log and a screen size of its own. A program links only the members of a static
// library that something references, so this library's loader references every engine object the module
// needs (WebKitGtkModule.cpp), and a test checks each program that may open the module against the
// module's undefined symbols.
//
// The module is found beside the program first (an installed program and its module), then where the build
// put it. It is opened once per process and never closed: GTK cannot be unloaded.
class WebKitGtkModule {
public:
    // The module's one entry point: fills out with a backend, or with why there is none.
    using Factory = void (*)(const WebSettings& settings, WebHostWindow* host,
                             Result<std::unique_ptr<WebBackend>>& out);
    static constexpr const char* FACTORY_SYMBOL = "showcase_webkit_create_backend";
    static constexpr const char* LOAD_FAILURE = "The web view library could not be loaded: ";

    // The file name of the module (the build names it).
    static const char* fileName();

    // A WebKitGTK backend over host (nullptr: the screen), which must outlive it. Fails when the module
    // cannot be loaded (LOAD_FAILURE and the loader's reason) or when GTK cannot open an X11 display.
    static Result<std::unique_ptr<WebBackend>> createBackend(const WebSettings& settings,
                                                             WebHostWindow* host = nullptr);

    // Where the module is looked for, in order: beside the running program, then in the build tree.
    static std::vector<std::filesystem::path> candidates();

    // Opens the first of paths that exists (where none does, the first, for the loader's reason) with every
    // symbol bound at once, so that a module the program cannot satisfy fails here and not in a later call.
    static Result<Factory> open(const std::vector<std::filesystem::path>& paths);
};

} // namespace engine
