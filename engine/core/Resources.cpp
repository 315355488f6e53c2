#include "engine/core/Resources.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

struct State {
    std::filesystem::path root;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> kept;
    std::vector<std::function<void()>> pending;
    bool unloadRequested = false;
    Application* app = nullptr;
    int system = 0;
    ScopedConnection appEnds;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

void runStep() {
    auto& s = state();
    // Work queued while this runs waits for the next frame.
    auto work = std::move(s.pending);
    s.pending.clear();
    for (auto& w : work) {
        w();
    }
    if (s.unloadRequested) {
        s.unloadRequested = false;
        std::erase_if(s.kept, [](const auto& entry) { return entry.second.use_count() == 1; });
    }
}

// Hooks the step into the running application once; an application that ends takes its systems along.
void hook() {
    auto& s = state();
    Application* app = Application::current();
    if (s.app == app) {
        return;
    }
    s.app = app;
    s.system = app->addSystem(FrameStep::SceneOperations, runStep);
    s.appEnds = app->quitRequested.connect([] {
        state().app = nullptr;
        state().system = 0;
    });
}

} // namespace

void Resources::setRoot(std::filesystem::path root) {
    state().root = std::move(root);
}

std::filesystem::path Resources::root() {
    auto& s = state();
    if (!s.root.empty()) {
        return s.root;
    }
    if (const char* env = std::getenv("SHOWCASE_RESOURCES"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    const auto beside = programFolder() / "resources";
    if (std::filesystem::is_directory(beside, ec)) {
        return beside;
    }
    return programFolder().parent_path() / "resources";
}

std::filesystem::path Resources::resolve(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return {};
    }
    std::filesystem::path relative;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos) {
            Log::warning("Resources: \"" + std::string(path) + "\" is not a resource path");
            return {};
        }
        relative /= std::string(part);
        start = end + 1;
    }
    return root() / relative;
}

std::shared_ptr<void> Resources::find(std::string_view path, const std::type_info& type) {
    auto& kept = state().kept;
    auto it = kept.find({std::string(path), std::type_index(type)});
    return it == kept.end() ? nullptr : it->second;
}

void Resources::keep(std::string_view path, const std::type_info& type, std::shared_ptr<void> asset) {
    state().kept[{std::string(path), std::type_index(type)}] = std::move(asset);
}

void Resources::defer(std::function<void()> work) {
    hook();
    state().pending.push_back(std::move(work));
}

void Resources::unloadUnused() {
    hook();
    state().unloadRequested = true;
}

void Resources::clear() {
    state().kept.clear();
    state().pending.clear();
    state().unloadRequested = false;
}

} // namespace engine
