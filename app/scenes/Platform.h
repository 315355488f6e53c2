#pragma once

#include "engine/core/Application.h"

#include <memory>

namespace engine {
class ArScriptCommands;
class Renderer;
class ScriptRunner;
class SimulatedArSystem;
} // namespace engine

namespace app {

struct LaunchOptions;

// The platform under the app for one run: the window (or the headless stand-in), the renderer, input,
// physics, the AR session (simulated on the desktop) and the script runner, wired into the application's
// frame loop.
class Platform {
public:
    Platform(engine::Application& application, LaunchOptions& options);
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform();

    // False (logged) when a script was asked for and cannot be loaded.
    [[nodiscard]] bool ready() const { return mReady; }
    // The run's exit code once the loop has ended: the script's verdict, or the application's.
    [[nodiscard]] int exitCode(int applicationCode) const;

    // The AR session service of the running platform (null when there is none).
    [[nodiscard]] static engine::SimulatedArSystem* arSystem() { return sArSystem; }

private:
    engine::Application& mApplication;
    std::unique_ptr<engine::Renderer> mRenderer;
    std::unique_ptr<engine::SimulatedArSystem> mAr;
    std::unique_ptr<engine::ArScriptCommands> mArCommands;
    std::unique_ptr<engine::ScriptRunner> mScript;
    static inline engine::SimulatedArSystem* sArSystem = nullptr;
    int mRenderSystem = 0;
    bool mReady = true;
};

} // namespace app
