// showcase: the product showcase app. A window where a display exists, or headless (--headless) on a
// simulated clock; scripts (--script) drive it like a user.

#include "app/scenes/LaunchOptions.h"
#include "app/scenes/LocalCatalogue.h"
#include "app/scenes/Platform.h"
#include "app/scenes/SceneStartup.h"
#include "app/scenes/Scenes.h"
#include "app/shared/AppSettings.h"
#include "app/shared/DeviceInfo.h"
#include "app/simulation/SiteSource.h"
#include "app/simulation/SkyPlacement.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/ScreenshotWriter.h"
#include "engine/store/FileSystem.h"
#include "engine/store/Prefs.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define SHOWCASE_LEAK_CHECKED 1
#include <sanitizer/lsan_interface.h>
#endif
#endif
#ifndef SHOWCASE_LEAK_CHECKED
#define SHOWCASE_LEAK_CHECKED 0
#endif

namespace {

constexpr std::int64_t HEADLESS_DEFAULT_FRAMES = 1800; // 30 s of the simulated clock

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/showcase";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/showcase";
    }
    return "showcase-data";
}

bool parseScreen(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    try {
        w = std::stoi(text.substr(0, x));
        h = std::stoi(text.substr(x + 1));
    } catch (const std::exception&) {
        return false;
    }
    return w > 0 && h > 0;
}

// The app from its application to its end: every object of the run is gone when it returns.
int run(app::LaunchOptions& opt, engine::ScreenshotWriter& screenshots) {
    engine::AppOptions appOptions;
    appOptions.mode = opt.headless ? engine::RunMode::Headless : engine::RunMode::Windowed;
    appOptions.maxFrames = opt.frames;
    engine::Application application(appOptions);
    application.screen().width = opt.screenWidth;
    application.screen().height = opt.screenHeight;
    application.screen().dpi = opt.dpi;

    // Before the platform: the web views it makes serve the portal the settings name.
    if (!app::configureStartupServices(application, opt)) {
        return 2;
    }
    // A site that cannot be read is said (log and screen) and the simulation keeps the fixed site.
    app::SkyPlacement::takeStartSites(application.add<app::SiteSource>(),
                                      application.get<app::AppSettings>().site, opt.site);
    // Before the platform reads the script: its site steps must be known.
    app::SkyPlacement::addScriptCommands();
    app::Platform platform(application, opt, screenshots);
    if (!platform.ready()) {
        return 2;
    }
    if (opt.headless && opt.frames == 0 && opt.script.empty()) {
        // Nobody can close a headless run: without a script or a frame count it ends after a while.
        application.setMaxFrames(HEADLESS_DEFAULT_FRAMES);
        engine::Log::info(fmt::format("Headless run without --frames or --script: stopping after {} frames",
                                      HEADLESS_DEFAULT_FRAMES));
    }

    engine::Prefs::open(std::filesystem::path(opt.dataDir) / "prefs.json");
    application.addSystem(engine::FrameStep::EndOfFrame,
                          [] { engine::Prefs::flushIfDue(engine::Time::unscaledTime()); });

    application.add<app::LaunchOptions>(opt);
    app::registerScenes(application);
    application.scenes().load(app::SPLASH_SCENE, engine::LoadMode::Single);

    int code = platform.exitCode(application.run());
    engine::Prefs::close();
    engine::HeadlessContext::leaveToProcessExit();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Writes to a peer that hung up report an error; they must not end the app.
    std::signal(SIGPIPE, SIG_IGN);
    app::LaunchOptions opt;
    CLI::App cli{"Product showcase: browse the catalogue, view models, run the tracking simulation"};
    std::string screen;
    int memoryMb = -1;
    float dpi = 0.0f;
    cli.add_flag("--headless", opt.headless, "Run without a window on a simulated clock");
    cli.add_option("--frames", opt.frames,
                   "Stop after this many frames (default: until quit; headless: 1800)");
    cli.add_option("--script", opt.script, "Drive the app with a script of user steps")
        ->check(CLI::ExistingFile);
    cli.add_option("--data-dir", opt.dataDir, "Persistent data folder (default $XDG_DATA_HOME/showcase)");
    cli.add_option("--settings", opt.settingsFile, "Settings file (JSON: server URLs, CA file, ...)");
    cli.add_option("--device", opt.device, "Platform role to play")
        ->check(CLI::IsMember({"ios", "android", "windows"}));
    cli.add_option("--memory-mb", memoryMb, "Pretend the device has this much memory (MB)");
    cli.add_option("--screen", screen, "Screen size in pixels, WxH (headless, or the window's size)");
    cli.add_option("--dpi", dpi, "Screen dots per inch");
    cli.add_option("--view", opt.viewSku,
                   "Show this product (by SKU, in any case; --list prints the SKUs) in the product view");
    cli.add_flag("--track", opt.track, "With --view: run the antenna tracking simulation");
    cli.add_option("--site", opt.site,
                   "Aim at the real sky from this place: LAT,LON in decimal degrees, south and west negative "
                   "(a southern latitude needs the = form: --site=-33.85,151.25)");
    cli.add_flag("--ui-gallery", opt.uiGallery, "Show every widget of the UI toolkit");
    cli.add_flag("--list", opt.list, "Print the SKUs and names of the products on this device, then exit");
    cli.footer(
        "Products are named by their SKU: `showcase --list` prints those of the catalogue stored on this "
        "device (synced from the catalogue feed whenever the app starts online).");
    cli.add_option("--screenshot-dir", opt.screenshotDir, "Where script screenshots go (relative names)");
    CLI11_PARSE(cli, argc, argv);

    if (!screen.empty() && !parseScreen(screen, opt.screenWidth, opt.screenHeight)) {
        engine::Log::error("--screen expects WxH, for example 1080x1920");
        return 2;
    }
    if (memoryMb >= 0) {
        opt.memoryMb = memoryMb;
        engine::SystemInfo::overrideSystemMemoryMb(memoryMb);
    }
    if (dpi > 0.0f) {
        opt.dpi = dpi;
    }
    app::DeviceInfo::SetPlatformRole(opt.device);
    if (opt.dataDir.empty()) {
        opt.dataDir = defaultDataDir();
    }
    if (auto status = engine::fs::createFolder(opt.dataDir); !status) {
        engine::Log::error(status.error());
        return 1;
    }
    if (!opt.list) {
        app::Platform::prepareDisplay(opt);
    }
    const auto products = app::LocalCatalogue::read(opt.dataDir);
    if (opt.list) {
        fmt::print("{}", app::LocalCatalogue::listing(products));
        return 0;
    }
    // A product the stored catalogue does not know is a mistake to report, not a blank screen to show; but
    // the stored catalogue may be older than the feed, or cut short by an interrupted sync, so the view
    // decides once the catalogue has loaded (and synced, when online). A known SKU is spelt as stored.
    if (!opt.viewSku.empty()) {
        if (auto sku = app::LocalCatalogue::match(products, opt.viewSku)) {
            opt.viewSku = *sku;
        }
    }

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!opt.headless && (display == nullptr || *display == '\0') &&
        (wayland == nullptr || *wayland == '\0')) {
        engine::Log::info("No display found: running headless");
        opt.headless = true;
    }

    // The screenshots' files are finished while the app is torn down.
    engine::ScreenshotWriter screenshots;
    int code = run(opt, screenshots);
    if (!screenshots.finish()) {
        engine::Log::error("Script failed: not every screenshot could be written (see above)");
        code = code != 0 ? code : 1;
    }
    // Everything the run keeps is written and every thread of the app has ended with it. What the exit
    // handlers of the libraries would still do (free memory, stop the rasteriser's threads) the end of the
    // process does at once; they took some 9 ms of a short headless run.
    std::fflush(nullptr);
#if SHOWCASE_LEAK_CHECKED
    __lsan_do_leak_check();
#endif
    std::_Exit(code);
}
