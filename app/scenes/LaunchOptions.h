#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the command line asked for; filled by main() and kept by the application as a service
// (app.get<LaunchOptions>()) before the scenes are built.
struct LaunchOptions {
    bool headless = false;
    std::int64_t frames = 0;     // 0: until quit
    std::string script;          // --script FILE
    std::string dataDir;         // --data-dir (default $XDG_DATA_HOME/showcase)
    std::string settingsFile;    // --settings FILE
    std::string device;          // --device ios|android|windows ("" = the desktop's own role)
    std::optional<int> memoryMb; // --memory-mb N
    int screenWidth = 1280;      // --screen WxH (headless; windowed: the window's size)
    int screenHeight = 720;
    std::optional<float> dpi; // --dpi N
    std::string viewSku;      // --view SKU
    bool track = false;       // --track
    bool uiGallery = false;   // --ui-gallery
    bool list = false;        // --list
    std::string site;         // --site LAT,LON
    std::string screenshotDir = "out/screenshots";
};

} // namespace app
