#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the app may ask of the device: memory, screen, quality levels, versions. Windows and the headless
// runner keep the screen values current; tests and the command line can override the rest.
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
