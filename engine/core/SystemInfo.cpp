/*
 * Answers questions about the device from two sources. The memory override and quality levels live
 * in one process-wide state, while screen values belong to the current application and fall back
 * to that state when there is none. Screen getters and setters choose through the same helper, so
 * a value set before an application exists is not seen once one is current.
 */
#include "engine/core/SystemInfo.h"

#include "engine/core/Application.h"

#include <algorithm>
#include <unistd.h>

namespace engine {
namespace {

struct State {
    std::optional<int> memoryOverride;
    // The screen when no application runs; a running one has its own (Application::screen()).
    ScreenMetrics screen;
    std::vector<std::string> levels{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    int level = 3;
};

State& state() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static State s;
    return s;
}

ScreenMetrics& screen() {
    Application* app = Application::tryCurrent();
    return app != nullptr ? app->screen() : state().screen;
}

} // namespace

int SystemInfo::systemMemoryMb() {
    if (state().memoryOverride) {
        return *state().memoryOverride;
    }
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Widened before multiplying so that a 32-bit long cannot overflow: 4194304 pages of 4096
    // bytes give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
}

void SystemInfo::overrideSystemMemoryMb(std::optional<int> mb) {
    state().memoryOverride = mb;
}

int SystemInfo::screenWidth() {
    return screen().width;
}
int SystemInfo::screenHeight() {
    return screen().height;
}
float SystemInfo::screenDpi() {
    return screen().dpi.value_or(96.0f);
}

void SystemInfo::setScreenSize(int width, int height) {
    screen().width = std::max(1, width);
    screen().height = std::max(1, height);
}

void SystemInfo::setScreenDpi(std::optional<float> dpi) {
    // A density of zero or less is stored as unknown, so screenDpi reports 96.
    if (dpi && *dpi <= 0.0f) {
        dpi.reset();
    }
    screen().dpi = dpi;
}

const std::vector<std::string>& SystemInfo::qualityLevels() {
    return state().levels;
}

void SystemInfo::setQualityLevels(std::vector<std::string> names) {
    state().levels = std::move(names);
    // The index is kept, not the name: level 3 becomes 1 when two names are given. The inner max
    // keeps the upper bound at 0 for an empty list, as clamp requires.
    state().level = std::clamp(state().level, 0, std::max(0, static_cast<int>(state().levels.size()) - 1));
}

int SystemInfo::qualityLevel() {
    return state().level;
}

void SystemInfo::setQualityLevel(int index, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges; // the renderer reads the level when it sets up its targets
    // An index out of range leaves the level unchanged.
    if (index >= 0 && index < static_cast<int>(state().levels.size())) {
        state().level = index;
    }
}

std::string SystemInfo::engineVersion() {
    return SHOWCASE_ENGINE_VERSION;
}

std::string SystemInfo::appVersion() {
#ifdef SHOWCASE_APP_VERSION
    return SHOWCASE_APP_VERSION;
#else
    return SHOWCASE_ENGINE_VERSION;
#endif
}

} // namespace engine
