#pragma once

// Runs a Script (the language is described in Script.h) in the frame loop: at the start of every platform
// poll it feeds that frame's part of the current steps into Input, so the frame's input state holds them.
//
//     auto script = engine::Script::load(path);
//     if (!script) { engine::Log::error(script.error()); return 2; }
//     app.add<engine::InputSystem>();
//     engine::ScriptRunner runner(std::move(*script), {.screenshot = takeScreenshot});
//     runner.start(app);
//     return app.run(); // the runner quits the app at the end: 0, or 1 when a step failed
//
// Failures (a text not logged, a screenshot not written, an added command that failed) are logged as
// errors and make the exit code 1; the script goes on, so that one run reports every failure.

#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/input/Script.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Application;

class ScriptRunner {
public:
    // Writes the frame to path as PNG and then calls done, at once or after this frame's render step (the
    // run's renderer does). The script waits for done before its next step.
    using ScreenshotDone = std::function<void(Status)>;
    using ScreenshotHook = std::function<void(const std::string& path, ScreenshotDone done)>;

    struct Options {
        // Quit the application when the script ends.
        bool quitAtEnd = true;
        // Relative screenshot files are taken relative to this folder ("" = the working folder).
        std::filesystem::path screenshotDir;
        // Takes the script's screenshots; without one a screenshot step fails.
        ScreenshotHook screenshot;
    };

    explicit ScriptRunner(Script script);
    ScriptRunner(Script script, Options options);
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;
    ~ScriptRunner();

    // Starts feeding app's input (it must have an InputSystem) from the next poll on.
    void start(Application& app);
    void stop();

    [[nodiscard]] bool finished() const { return mFinished; }
    // 0 while nothing failed; 1 after a failure; the code of a quit step otherwise.
    [[nodiscard]] int exitCode() const;
    [[nodiscard]] const std::vector<std::string>& failures() const { return mFailures; }

    // What the installed source does once per frame (tests may call it directly).
    void tick();

    // A screenshot that has not been written after this many frames fails.
    static constexpr int SCREENSHOT_FRAME_LIMIT = 600;

    // Where each finger of a touch step starts and ends.
    struct FingerPath {
        Vec2 from{0.0f};
        Vec2 to{0.0f};
    };

private:
    enum class Progress { Continue, DoneThisFrame, DoneInstant };

    Progress run(const ScriptStep& step);
    Progress fingers(const ScriptStep& step);
    Progress fingers(const ScriptStep& step, const std::vector<FingerPath>& paths);
    // tap-node and drag-node: the node's centre is found in the step's first frame.
    Progress nodeFinger(const ScriptStep& step);
    Progress mouseDrag(const ScriptStep& step);
    Progress screenshot(const ScriptStep& step);
    void fail(const ScriptStep& step, const std::string& what);
    void finish(std::optional<int> code = std::nullopt);

    Script mScript;
    Options mOptions;
    Application* mApp = nullptr;
    int mSource = 0;
    LogCapture mCapture;

    std::size_t mIndex = 0;
    int mFrameInStep = 0;
    bool mFinished = false;
    std::optional<int> mQuitCode;
    std::vector<std::string> mFailures;

    // Per-step state.
    std::vector<int> mStepFingers;
    std::pair<Vec2, Vec2> mNodePath{Vec2(0.0f), Vec2(0.0f)};
    double mWaitStart = 0.0;
    std::chrono::steady_clock::time_point mRealStart;
    std::shared_ptr<std::optional<Status>> mShot;

    int mNextFinger = 100;
    std::map<int, Vec2> mExplicitFingers;
    float mHeading = 0.0f;
};

} // namespace engine
