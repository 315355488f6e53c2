#pragma once

// The frame loop. One frame, in order:
//   1 clock                      10 update
//   2 platform poll (input)      11 routine pass
//   3 pause hook                 12 start point C
//   4 scene and resource ops     13 lateUpdate
//   5 start point A              14 destruction point 1
//   6 fixed steps + physics      15 layout
//   7 input dispatch (UI)        16 render
//   8 platform callbacks (HTTP)  17 end-of-frame routines
//   9 start point B              18 destruction point 2
//                                19 settings flush, frame pacing
// Subsystems outside the core (input, HTTP, UI, rendering) hook into their step with addSystem().

#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Lifecycle;

enum class FrameStep {
    PlatformPoll,      // 2
    SceneOperations,   // 4, after scene loads
    Physics,           // 6, once per fixed step after fixedUpdate
    InputDispatch,     // 7
    PlatformCallbacks, // 8
    Layout,            // 15
    Render,            // 16
    EndOfFrame,        // 19
};

enum class RunMode { Windowed, Headless };

struct AppOptions {
    RunMode mode = RunMode::Headless;
    // Headless runs use this fixed frame time; windowed runs measure real time.
    float frameTime = 1.0f / 60.0f;
    // Stop after this many frames (0: run until quit).
    std::int64_t maxFrames = 0;
    int targetFrameRate = 60;
};

// What a window (or the headless stand-in) does for the loop: poll the OS, present the frame, pace.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Returns false when the user asked to quit.
    virtual bool poll() = 0;
    virtual void present() {}
    [[nodiscard]] virtual bool minimised() const { return false; }
};

class Application {
public:
    explicit Application(AppOptions options = {});
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // The running application; the engine's statics (Time, SceneManager::get) read it.
    static Application* current();
    // The running application, or nullptr (after it was destroyed, for example in static destructors).
    static Application* tryCurrent();

    [[nodiscard]] const AppOptions& options() const { return mOptions; }
    [[nodiscard]] bool headless() const { return mOptions.mode == RunMode::Headless; }
    SceneManager& scenes() { return *mScenes; }
    Clock& clock() { return mClock; }
    Lifecycle& lifecycle() { return *mLifecycle; }

    void setBackend(std::unique_ptr<PlatformBackend> backend) { mBackend = std::move(backend); }
    [[nodiscard]] PlatformBackend* backend() const { return mBackend.get(); }

    int addSystem(FrameStep step, std::function<void()> fn);
    void removeSystem(int id);

    // One frame of the given length (headless: the fixed frame time when negative).
    void runFrame(float frameSeconds = -1.0f);
    // Runs frames until quit() or options.maxFrames; returns the exit code.
    int run();
    // Runs n frames (tests).
    void runFrames(int n);
    void quit(int exitCode = 0);
    [[nodiscard]] bool quitting() const { return mQuit; }

    // Delivered as onApplicationPause at the next frame's pause step (headless scripts, window minimise).
    void requestPause(bool paused);
    [[nodiscard]] bool paused() const { return mPaused; }

    void setTargetFrameRate(int fps) { mOptions.targetFrameRate = fps; }
    void setFrameTime(float seconds) { mOptions.frameTime = seconds; }
    void setMaxFrames(std::int64_t frames) { mOptions.maxFrames = frames; }

    // Raised once before the scenes are torn down.
    Event<> quitRequested;

private:
    void runSystems(FrameStep step);

    AppOptions mOptions;
    Clock mClock;
    std::unique_ptr<Lifecycle> mLifecycle;
    std::unique_ptr<SceneManager> mScenes;
    std::unique_ptr<PlatformBackend> mBackend;
    std::multimap<FrameStep, std::pair<int, std::function<void()>>> mSystems;
    int mNextSystem = 1;
    bool mQuit = false;
    int mExitCode = 0;
    bool mPaused = false;
    int mPendingPause = -1;
    bool mFirstFrame = true;
    double mLastRealTime = 0.0;
    Application* mPrevious = nullptr;
};

} // namespace engine
