#pragma once

#include "engine/core/Application.h"
#include "engine/input/ScriptRunner.h"
#include "engine/render/ScreenshotWriter.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct LaunchOptions;

// The platform under the app for one run: the window (or the headless stand-in) and the application's
// input, physics, renderer, UI, AR session and portal (web views, keyring) services, and the script
// runner. The settings must have been read before: the web views serve the portal they name.
class Platform {
public:
    // For a headless run with a script (the runs that draw): opens the offscreen display in the
    // background from the start of the launch, since loading the software rasteriser takes longer than
    // everything the launch does before its first picture.
    static void prepareDisplay(const LaunchOptions& options);

    // The script's screenshots go to screenshots, which outlives the platform.
    Platform(engine::Application& application, LaunchOptions& options, engine::ScreenshotWriter& screenshots);
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform();

    // False (logged) when a script was asked for and cannot be loaded.
    [[nodiscard]] bool ready() const { return mReady; }
    // The run's exit code once the loop has ended: the script's verdict, or the application's.
    [[nodiscard]] int exitCode(int applicationCode) const;

private:
    engine::Application& mApplication;
    std::unique_ptr<engine::ScriptRunner> mScript;
    // The script's screenshots asked for this frame, and the render-step system that takes them.
    std::vector<std::pair<std::string, engine::ScriptRunner::ScreenshotDone>> mPendingShots;
    engine::ScreenshotWriter& mShotFiles;
    int mShotSystem = 0;
    bool mReady = true;
};

} // namespace app
