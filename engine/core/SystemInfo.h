#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the app may ask of the device: memory, screen, quality levels, versions. The screen is the running
// application's (Application::screen(): a window keeps it current, a headless run sets it from its
// options; each application starts at 1280 x 720); memory and quality levels are the machine's, which
// tests and the command line can override.
class SystemInfo {
public:
    // Megabytes of system memory; 0 when unknown.
    static int systemMemoryMb();
    static void overrideSystemMemoryMb(std::optional<int> mb);

    static int screenWidth();
    static int screenHeight();
    // 96 when the display does not say.
    static float screenDpi();
    static void setScreenSize(int width, int height);
    static void setScreenDpi(std::optional<float> dpi);

    // Ordered quality level names, the renderer's settings.
    static const std::vector<std::string>& qualityLevels();
    static void setQualityLevels(std::vector<std::string> names);
    static int qualityLevel();
    static void setQualityLevel(int index, bool applyExpensiveChanges);

    static std::string engineVersion();
    static std::string appVersion();
};

} // namespace engine
