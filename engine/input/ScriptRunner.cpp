// Sections: finger paths of the touch steps; starting and stopping; the per-frame tick, failures and the
// end; touch, drag and mouse steps; screenshots; the step dispatch.

#include "engine/input/ScriptRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptTargets.h"

#include <cmath>
#include <system_error>

namespace engine {

namespace {

std::vector<ScriptRunner::FingerPath> fingerPaths(const ScriptStep& step) {
    const auto& n = step.numbers;
    switch (step.kind) {
    case StepKind::Tap:
        return {{Vec2{n[0], n[1]}, Vec2{n[0], n[1]}}};
    case StepKind::Drag:
        return {{Vec2{n[0], n[1]}, Vec2{n[2], n[3]}}};
    case StepKind::Drag2:
    case StepKind::Drag3: {
        float gap = n.size() >= 6 ? n[5] : 80.0f;
        std::vector<float> offsets = step.kind == StepKind::Drag2
                                         ? std::vector<float>{-gap * 0.5f, gap * 0.5f}
                                         : std::vector<float>{-gap, 0.0f, gap};
        std::vector<ScriptRunner::FingerPath> paths;
        for (float dx : offsets) {
            paths.push_back({Vec2{n[0] + dx, n[1]}, Vec2{n[2] + dx, n[3]}});
        }
        return paths;
    }
    case StepKind::Pinch: {
        Vec2 c{n[0], n[1]};
        Vec2 from{n[2] * 0.5f, 0.0f};
        Vec2 to{n[3] * 0.5f, 0.0f};
        return {{c - from, c - to}, {c + from, c + to}};
    }
    default:
        return {};
    }
}

} // namespace

ScriptRunner::ScriptRunner(Script script) : ScriptRunner(std::move(script), Options{}) {}

ScriptRunner::ScriptRunner(Script script, Options options)
    : mScript(std::move(script)), mOptions(std::move(options)) {}

ScriptRunner::~ScriptRunner() {
    stop();
}

void ScriptRunner::start(Application& app) {
    stop();
    mApp = &app;
    mHeading = Input::compassHeading();
    mSource = app.input().addSource([this] { tick(); });
    Log::info("Script " + mScript.name + " started: " + std::to_string(mScript.steps.size()) + " steps");
}

void ScriptRunner::stop() {
    if (mSource != 0) {
        if (auto* input = mApp->find<InputSystem>()) {
            input->removeSource(mSource);
        }
        mSource = 0;
    }
}

int ScriptRunner::exitCode() const {
    if (!mFailures.empty()) {
        return 1;
    }
    return mQuitCode.value_or(0);
}

void ScriptRunner::tick() {
    if (mFinished) {
        return;
    }
    while (mIndex < mScript.steps.size()) {
        Progress p = run(mScript.steps[mIndex]);
        if (p == Progress::Continue) {
            ++mFrameInStep;
            return;
        }
        ++mIndex;
        mFrameInStep = 0;
        if (mFinished || p == Progress::DoneThisFrame) {
            return;
        }
    }
    finish();
}

void ScriptRunner::fail(const ScriptStep& step, const std::string& what) {
    std::string text = mScript.name + ":" + std::to_string(step.line) + ": " + step.command + ": " + what;
    mFailures.push_back(text);
    Log::error("Script failed: " + text);
}

void ScriptRunner::finish(std::optional<int> code) {
    mFinished = true;
    mQuitCode = code;
    if (mFailures.empty()) {
        Log::info("Script " + mScript.name + " finished");
    } else {
        Log::error("Script " + mScript.name + " finished with failures:");
        for (const auto& f : mFailures) {
            Log::error("  " + f);
        }
    }
    stop();
    if (mOptions.quitAtEnd && mApp != nullptr) {
        mApp->quit(exitCode());
    }
}

ScriptRunner::Progress ScriptRunner::nodeFinger(const ScriptStep& step) {
    if (mFrameInStep == 0) {
        ScriptTargets* targets = mApp != nullptr ? mApp->find<ScriptTargets>() : nullptr;
        if (targets == nullptr) {
            fail(step, "this run cannot aim at nodes (no ScriptTargets service)");
            return Progress::DoneInstant;
        }
        auto at = targets->locate(step.text);
        if (!at) {
            fail(step, at.error());
            return Progress::DoneInstant;
        }
        Vec2 to = *at;
        if (step.kind == StepKind::DragNode) {
            to += Vec2{step.numbers[0], step.numbers[1]};
        }
        mNodePath = {*at, to};
    }
    return fingers(step, {{mNodePath.first, mNodePath.second}});
}

ScriptRunner::Progress ScriptRunner::fingers(const ScriptStep& step) {
    return fingers(step, fingerPaths(step));
}

ScriptRunner::Progress ScriptRunner::fingers(const ScriptStep& step, const std::vector<FingerPath>& paths) {
    int moves = step.kind == StepKind::Tap || step.kind == StepKind::TapNode ? 0 : step.frames;
    int f = mFrameInStep;
    if (f == 0) {
        mStepFingers.clear();
        for (const auto& p : paths) {
            int id = mNextFinger++;
            mStepFingers.push_back(id);
            Input::touchDown(id, p.from);
        }
        return Progress::Continue;
    }
    if (f <= moves) {
        float t = static_cast<float>(f) / static_cast<float>(moves);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            Input::touchMove(mStepFingers[i], math::lerp(paths[i].from, paths[i].to, t));
        }
        return Progress::Continue;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Input::touchUp(mStepFingers[i], paths[i].to);
    }
    return Progress::DoneThisFrame;
}

ScriptRunner::Progress ScriptRunner::mouseDrag(const ScriptStep& step) {
    const auto& n = step.numbers;
    Vec2 from{n[0], n[1]};
    Vec2 to = step.kind == StepKind::Click ? from : Vec2{n[2], n[3]};
    int moves = step.kind == StepKind::Click ? 0 : step.frames;
    int f = mFrameInStep;
    if (f == 0) {
        Input::mouseMove(from);
        Input::mouseButton(step.button, true);
        return Progress::Continue;
    }
    if (f <= moves) {
        Input::mouseMove(math::lerp(from, to, static_cast<float>(f) / static_cast<float>(moves)));
        return Progress::Continue;
    }
    Input::mouseMove(to);
    Input::mouseButton(step.button, false);
    return Progress::DoneThisFrame;
}

ScriptRunner::Progress ScriptRunner::screenshot(const ScriptStep& step) {
    if (mFrameInStep == 0) {
        if (!mOptions.screenshot) {
            fail(step, "no renderer takes screenshots in this run");
            return Progress::DoneInstant;
        }
        std::filesystem::path path = step.text;
        if (path.is_relative() && !mOptions.screenshotDir.empty()) {
            path = mOptions.screenshotDir / path;
        }
        std::error_code ec;
        if (path.has_parent_path()) {
            std::filesystem::create_directories(path.parent_path(), ec);
        }
        mShot = std::make_shared<std::optional<Status>>();
        auto shot = mShot;
        mOptions.screenshot(path.string(), [shot](Status s) { *shot = std::move(s); });
        if (mShot->has_value()) {
            if (!mShot->value().ok()) {
                fail(step, mShot->value().error());
            }
            return Progress::DoneThisFrame;
        }
        return Progress::Continue;
    }
    if (mShot->has_value()) {
        if (!mShot->value().ok()) {
            fail(step, mShot->value().error());
        }
        return Progress::DoneInstant;
    }
    if (mFrameInStep > SCREENSHOT_FRAME_LIMIT) {
        fail(step, "the renderer did not write " + step.text + " within " +
                       std::to_string(SCREENSHOT_FRAME_LIMIT) + " frames");
        return Progress::DoneInstant;
    }
    return Progress::Continue;
}

ScriptRunner::Progress ScriptRunner::run(const ScriptStep& step) {
    const auto& n = step.numbers;
    switch (step.kind) {
    case StepKind::Tap:
    case StepKind::Drag:
    case StepKind::Drag2:
    case StepKind::Drag3:
    case StepKind::Pinch:
        return fingers(step);
    case StepKind::TapNode:
    case StepKind::DragNode:
        return nodeFinger(step);
    case StepKind::TouchDown:
        mExplicitFingers[static_cast<int>(n[0])] = Vec2{n[1], n[2]};
        Input::touchDown(static_cast<int>(n[0]), Vec2{n[1], n[2]});
        return Progress::DoneInstant;
    case StepKind::TouchMove:
        mExplicitFingers[static_cast<int>(n[0])] = Vec2{n[1], n[2]};
        Input::touchMove(static_cast<int>(n[0]), Vec2{n[1], n[2]});
        return Progress::DoneInstant;
    case StepKind::TouchUp: {
        int id = static_cast<int>(n[0]);
        Vec2 at = n.size() == 3 ? Vec2{n[1], n[2]} : mExplicitFingers[id];
        mExplicitFingers.erase(id);
        Input::touchUp(id, at);
        return Progress::DoneInstant;
    }
    case StepKind::TouchCancel:
        mExplicitFingers.erase(static_cast<int>(n[0]));
        Input::touchCancel(static_cast<int>(n[0]));
        return Progress::DoneInstant;
    case StepKind::Click:
    case StepKind::MouseDrag:
        return mouseDrag(step);
    case StepKind::MouseMove:
        Input::mouseMove(Vec2{n[0], n[1]});
        return Progress::DoneInstant;
    case StepKind::MouseDown:
    case StepKind::MouseUp:
        Input::mouseButton(step.button, step.kind == StepKind::MouseDown);
        return Progress::DoneInstant;
    case StepKind::Wheel:
        Input::wheel(n[0]);
        return Progress::DoneInstant;
    case StepKind::KeyPress:
        Input::key(step.key, mFrameInStep == 0);
        return mFrameInStep == 0 ? Progress::Continue : Progress::DoneThisFrame;
    case StepKind::KeyDown:
    case StepKind::KeyUp:
        Input::key(step.key, step.kind == StepKind::KeyDown);
        return Progress::DoneInstant;
    case StepKind::Type:
        Input::text(step.text);
        return Progress::DoneInstant;
    case StepKind::Shake:
        if (mFrameInStep == 0) {
            Input::shake();
            return Progress::Continue;
        }
        return Progress::DoneThisFrame;
    case StepKind::Accel:
        Input::setLinearAcceleration(Vec3{n[0], n[1], n[2]});
        return Progress::DoneInstant;
    case StepKind::Gravity:
        Input::setGravity(Vec3{n[0], n[1], n[2]});
        return Progress::DoneInstant;
    case StepKind::Tilt: {
        Vec3 axis = step.args.front() == "x"   ? Vec3{1, 0, 0}
                    : step.args.front() == "y" ? Vec3{0, 1, 0}
                                               : Vec3{0, 0, 1};
        Input::setTilt(axis, n[0]);
        return Progress::DoneInstant;
    }
    case StepKind::Flat:
        Input::setGravity(Vec3{0.0f, 0.0f, -1.0f});
        return Progress::DoneInstant;
    case StepKind::Heading:
        mHeading = n[0];
        Input::setCompassHeading(mHeading);
        return Progress::DoneInstant;
    case StepKind::Turn:
        mHeading += n[0];
        Input::setCompassHeading(mHeading);
        return Progress::DoneInstant;
    case StepKind::CompassNoise:
        Input::setCompassNoise(n[0]);
        return Progress::DoneInstant;
    case StepKind::Rotate:
        Input::setDeviceOrientation(step.orientation);
        return Progress::DoneInstant;
    case StepKind::WaitFrames:
        if (step.frames == 0) {
            return Progress::DoneInstant;
        }
        return mFrameInStep + 1 < step.frames ? Progress::Continue : Progress::DoneThisFrame;
    case StepKind::WaitSeconds:
        if (mFrameInStep == 0) {
            if (n[0] <= 0.0f) {
                return Progress::DoneInstant;
            }
            if (Time::unscaledDeltaTime() <= 0.0f) {
                fail(step, "the frame time is 0, so no seconds pass; wait a number of frames instead");
                return Progress::DoneInstant;
            }
            mWaitStart = Time::unscaledTime();
            return Progress::Continue;
        }
        // A small tolerance so that 0.2 s at 60 frames per second is 12 frames, not 13.
        return Time::unscaledTime() - mWaitStart >= static_cast<double>(n[0]) - 1e-6 ? Progress::DoneInstant
                                                                                     : Progress::Continue;
    case StepKind::FrameTime:
        if (mApp == nullptr) {
            fail(step, "the script is not running in an application");
        } else {
            mApp->setFrameTime(n[0]);
        }
        return Progress::DoneInstant;
    case StepKind::Pause:
    case StepKind::Resume:
        if (mApp == nullptr) {
            fail(step, "the script is not running in an application");
        } else {
            mApp->requestPause(step.kind == StepKind::Pause);
        }
        return Progress::DoneInstant;
    case StepKind::Screenshot:
        return screenshot(step);
    case StepKind::ExpectLog:
        if (!mCapture.contains(step.text)) {
            fail(step, "\"" + step.text + "\" was not logged");
        }
        return Progress::DoneInstant;
    case StepKind::WaitLog: {
        if (mFrameInStep == 0) {
            mRealStart = std::chrono::steady_clock::now();
        }
        if (mCapture.contains(step.text)) {
            return Progress::DoneInstant;
        }
        std::chrono::duration<double> waited = std::chrono::steady_clock::now() - mRealStart;
        if (waited.count() > static_cast<double>(n[0])) {
            fail(step, "\"" + step.text + "\" was not logged within " +
                           std::to_string(static_cast<int>(n[0])) + " s");
            return Progress::DoneInstant;
        }
        return Progress::Continue;
    }
    case StepKind::LogText:
        Log::info(step.text);
        return Progress::DoneInstant;
    case StepKind::Quit:
        finish(n.empty() ? 0 : static_cast<int>(n[0]));
        return Progress::DoneInstant;
    case StepKind::Custom: {
        const Script::CommandHandler* handler = Script::command(step.command);
        if (handler == nullptr) {
            fail(step, "the command is no longer known");
        } else if (Status s = (*handler)(step.args); !s.ok()) {
            fail(step, s.error());
        }
        return Progress::DoneInstant;
    }
    }
    return Progress::DoneInstant;
}

} // namespace engine
