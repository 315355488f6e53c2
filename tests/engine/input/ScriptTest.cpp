// Sections: parsing (errors, every command, added commands, line endings); running (fingers, drags and
// pinches, step timing, mouse steps, expectations, quitting, screenshots, added and device steps, waits).

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptRunner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// ---------------------------------------------------------------------------------------------------------
// Parsing

struct BadLine {
    // A whole script, which may have several lines.
    const char* text;
    // A part of the expected message, not all of it: rows that leave out the "tour.txt:1:" prefix
    // check just the wording.
    const char* error;
};

// Turns each BadLine into a test of its own, so one wrong message does not hide the others.
class ScriptParseErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseErrors, SayWhereAndWhat) {
    // The second argument is the name that error messages put before the line number; nothing is
    // read from disk.
    auto result = Script::parse(GetParam().text, "tour.txt");
    ASSERT_FALSE(result.ok()) << GetParam().text;
    EXPECT_NE(result.error().find(GetParam().error), std::string::npos) << result.error();
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptParseErrors,
    ::testing::Values(
        BadLine{"tapp 1 2", "tour.txt:1: unknown command 'tapp'"},
        BadLine{"# a comment\ntap 1", "tour.txt:2: tap: expected 2 numbers, got 1; usage: tap X Y"},
        BadLine{"tap 1 abc", "'abc' is not a number"}, BadLine{"tap 1 2 3", "expected 2 numbers, got 3"},
        BadLine{"drag 0 0 5 5 0", "FRAMES must be a whole number of at least 1"},
        BadLine{"drag 0 0 5 5 2.5", "FRAMES must be a whole number"},
        BadLine{"drag2 0 0 5 5 4 -3", "GAP must be positive"},
        BadLine{"pinch 10 10 -5 20", "distances cannot be negative"},
        BadLine{"touch-down 100 1 1", "finger ids of touch steps are whole numbers from 0 to 99"},
        BadLine{"touch-up 3 1", "give both X and Y, or neither"},
        BadLine{"click 1 2 sideways", "'sideways' is not a number"},
        BadLine{"key nosuchkey", "unknown key 'nosuchkey'"}, BadLine{"key", "give one key name"},
        BadLine{"type", "the text is missing"}, BadLine{"wait", "give a number of frames or of seconds"},
        BadLine{"wait soon", "'soon' is neither a whole number of frames nor seconds"},
        BadLine{"wait -1s", "a wait cannot be negative"},
        BadLine{"wait 1.5", "neither a whole number of frames"},
        BadLine{"rotate sideways", "unknown orientation 'sideways'"},
        BadLine{"tilt w 10", "the axis is x, y or z"}, BadLine{"compass-noise 1.5", "below 1 degree"},
        BadLine{"gravity 0 0 0", "gravity needs a direction"},
        BadLine{"frametime -0.1", "the frame time is between 0 and 1 second"},
        BadLine{"screenshot", "give one file name"},
        BadLine{"wait-log 5s", "tour.txt:1: wait-log: the text is missing after the time-out"},
        BadLine{"quit 1.5", "the exit code is a whole number"}));

TEST(Script, ReportsEveryBadLineAtOnce) {
    auto result = Script::parse("tap 1 2\nfoo\n\nwheel\ntap 3 4\n", "s");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("s:2: unknown command 'foo'"), std::string::npos) << result.error();
    EXPECT_NE(result.error().find("s:4: wheel:"), std::string::npos) << result.error();
}

TEST(Script, ReadsEachCommandIntoItsStep) {
    // The fields a step is expected to have after parsing. A frame count that is written out
    // appears twice, in numbers and in frames; one that is left out appears as the default in
    // frames alone.
    struct Good {
        const char* line;
        StepKind kind;
        std::vector<float> numbers;
        int frames;
        std::string text;
    };
    // A drag without FRAMES takes 10. A wait in frames fills frames and a wait in seconds fills
    // numbers. Free text loses the spaces at its ends but keeps those inside, and a # within it
    // does not start a comment. For wait-log, a first word such as 5s is the time-out; otherwise
    // the time-out is 60 seconds and the whole rest is the text.
    const std::vector<Good> cases = {
        {"drag 1 2 3 4", StepKind::Drag, {1, 2, 3, 4}, 10, ""},
        {"drag 1 2 3 4 7", StepKind::Drag, {1, 2, 3, 4, 7}, 7, ""},
        {"pinch 5 6 100 300 4", StepKind::Pinch, {5, 6, 100, 300, 4}, 4, ""},
        {"mouse-drag 1 2 3 4 5 right", StepKind::MouseDrag, {1, 2, 3, 4, 5}, 5, ""},
        {"wait 12", StepKind::WaitFrames, {}, 12, ""},
        {"wait 0.35s", StepKind::WaitSeconds, {0.35f}, 0, ""},
        {"type  hello  world ", StepKind::Type, {}, 0, "hello  world"},
        {"expect-log Model # 3 placed", StepKind::ExpectLog, {}, 0, "Model # 3 placed"},
        {"wait-log 5s archive loaded", StepKind::WaitLog, {5}, 0, "archive loaded"},
        {"wait-log archive loaded", StepKind::WaitLog, {60}, 0, "archive loaded"},
        {"screenshot out/a.png", StepKind::Screenshot, {}, 0, "out/a.png"},
        {"wheel -1.5", StepKind::Wheel, {-1.5f}, 0, ""},
    };
    for (const auto& c : cases) {
        auto result = Script::parse(c.line);
        ASSERT_TRUE(result.ok()) << c.line << ": " << result.error();
        // One line must give exactly one step, which also makes front() below valid.
        ASSERT_EQ(result->steps.size(), 1u);
        const ScriptStep& s = result->steps.front();
        EXPECT_EQ(s.kind, c.kind) << c.line;
        EXPECT_EQ(s.numbers, c.numbers) << c.line;
        EXPECT_EQ(s.frames, c.frames) << c.line;
        EXPECT_EQ(s.text, c.text) << c.line;
    }
    // The button and the orientation have fields of their own in the step, which the table above
    // does not compare.
    auto clickRight = Script::parse("click 1 2 right");
    ASSERT_TRUE(clickRight.ok());
    EXPECT_EQ(clickRight->steps.front().button, mouse::SECONDARY);
    auto rotate = Script::parse("rotate landscape-right");
    ASSERT_TRUE(rotate.ok());
    EXPECT_EQ(rotate->steps.front().orientation, DeviceOrientation::LandscapeRight);
}

TEST(Script, AddedCommandsAreKnownToLaterScripts) {
    // The command must be unknown at first, otherwise the success below would prove nothing.
    EXPECT_FALSE(Script::parse("plane-add floor 0").ok());
    Script::addCommand("plane-add", "plane-add ID HEIGHT",
                       [](const std::vector<std::string>&) { return Status{}; });
    auto result = Script::parse("plane-add floor 0");
    // Added commands are shared by all parsing in the process. Removing this one before the first
    // ASSERT matters, because a failing ASSERT leaves the test at once and the command would stay
    // for later tests.
    Script::removeCommand("plane-add");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->steps.front().kind, StepKind::Custom);
    // The words after the command name are kept as strings, so "0" is not turned into a number.
    EXPECT_EQ(result->steps.front().args, (std::vector<std::string>{"floor", "0"}));
}

TEST(Script, LoadsFilesWrittenOnAnyDesktop) {
    auto dir = std::filesystem::path(SHOWCASE_BINARY_DIR) / "script-load-test";
    // Does not mind a directory left by an earlier run, and opening the file below replaces its
    // old content.
    std::filesystem::create_directories(dir);
    auto file = dir / "tour.txt";
    {
        // Binary mode writes the line ends as given. In text mode Windows would expand each \n and
        // produce \r\r\n. The inner block closes the stream, so the content is on disk before it
        // is loaded.
        std::ofstream out(file, std::ios::binary);
        // Starts with the UTF-8 byte order mark and uses Windows line ends. The escape \xBF ends
        // at the t of tap since that is no hex digit; a command starting with a letter from a to f
        // would be swallowed by it.
        out << "\xEF\xBB\xBFtap 1 2\r\ntype hi there\r\n";
    }
    auto script = Script::load(file);
    ASSERT_TRUE(script.ok()) << script.error();
    // The name is the file name without its directories.
    EXPECT_EQ(script->name, "tour.txt");
    ASSERT_EQ(script->steps.size(), 2u);
    // A carriage return left at the end of the line would show up here as part of the text.
    EXPECT_EQ(script->steps[1].text, "hi there");

    auto missing = Script::load(dir / "nowhere.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("nowhere.txt"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------
// Running in the frame loop

// A headless application whose frames record the touch list and the mouse as the frame saw them.
class ScriptRun : public ::testing::Test {
protected:
    // What one frame saw, copied while the frame ran, since edges and touches are gone by the time
    // the test looks. The three mouse flags are about the primary button; a press of another one
    // shows in button.
    struct FrameInput {
        std::vector<Touch> touches;
        bool mouseDown = false;
        bool mouseHeld = false;
        bool mouseUp = false;
        Vec2 mouse{0.0f};
        int button = -1; // the button with a down edge
    };

    void SetUp() override { fresh(); }

    // A new application for each run: a script that ended has quit the previous one.
    void fresh() {
        // The runner was started on the application, so it goes first. The old application is
        // destroyed before the new one is made: assigning make_unique directly would construct the
        // second while the first still exists, and both would share the static Input facade.
        runner.reset();
        app.reset();
        app = std::make_unique<Application>(AppOptions{});
        frames.clear();
        app->add<engine::InputSystem>();
        // Records in the input dispatch step of the frame, so frames[n] is what frame n saw,
        // counting from 0. The frame numbers in the tests below rely on this.
        app->addSystem(FrameStep::InputDispatch, [this] {
            FrameInput f;
            f.touches = Input::touches();
            // Has no early exit: with several presses in one frame the highest button index is the
            // one recorded.
            for (int b = 0; b < mouse::BUTTON_COUNT; ++b) {
                if (Input::getMouseButtonDown(b)) {
                    f.button = b;
                }
            }
            f.mouseDown = Input::getMouseButtonDown(mouse::PRIMARY);
            f.mouseHeld = Input::getMouseButton(mouse::PRIMARY);
            f.mouseUp = Input::getMouseButtonUp(mouse::PRIMARY);
            f.mouse = Input::mousePosition();
            frames.push_back(f);
        });
    }
    void TearDown() override {
        // The same order as in fresh(): the runner before the application it was started on.
        runner.reset();
        app.reset();
    }

    // Runs the script to its end (at most limit frames); returns the exit code.
    int runScript(const std::string& text, int limit = 400) {
        auto script = Script::parse(text, "test");
        // EXPECT, because ASSERT returns without a value and so does not compile in a function
        // that returns int. The name "test" given above is what failure messages start with.
        EXPECT_TRUE(script.ok()) << script.error();
        ScriptRunner::Options options;
        // The hook is handed over here, so a test that wants screenshots must set it before
        // calling runScript.
        options.screenshot = screenshots;
        // Kept in the fixture instead of a local, so a test can read failures() after the run.
        runner = std::make_unique<ScriptRunner>(std::move(*script), options);
        runner->start(*app);
        // Ends when the script quits the application or when the limit is used up. In the second
        // case the check of finished() below fails, so a script that hangs shows as a failure and
        // not as an endless test.
        for (int i = 0; i < limit && !app->quitting(); ++i) {
            app->runFrame();
        }
        EXPECT_TRUE(runner->finished());
        return runner->exitCode();
    }

    // Index of the first frame in which a touch began.
    int firstBegan(int from = 0) const {
        // The search includes the frame given by from, so passing the frame after a known touch
        // finds the next one. Returns -1 if no touch begins.
        for (std::size_t i = static_cast<std::size_t>(from); i < frames.size(); ++i) {
            for (const auto& t : frames[i].touches) {
                if (t.phase == TouchPhase::Began) {
                    return static_cast<int>(i);
                }
            }
        }
        return -1;
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<ScriptRunner> runner;
    // What takes the runner's screenshots (none: screenshot steps fail).
    ScriptRunner::ScreenshotHook screenshots;
    std::vector<FrameInput> frames;
};

TEST_F(ScriptRun, DragMovesOneFingerInEvenStepsAndLiftsIt) {
    // Four frames of movement take six frames in all: one to land, four to move by ((200 - 100) /
    // 4, (300 - 100) / 4) = (25, 50), and one to lift at the end point without moving.
    ASSERT_EQ(runScript("drag 100 100 200 300 4"), 0);
    struct Expected {
        TouchPhase phase;
        Vec2 position;
        Vec2 delta;
    };
    const std::vector<Expected> expected = {
        {TouchPhase::Began, {100, 100}, {0, 0}},   {TouchPhase::Moved, {125, 150}, {25, 50}},
        {TouchPhase::Moved, {150, 200}, {25, 50}}, {TouchPhase::Moved, {175, 250}, {25, 50}},
        {TouchPhase::Moved, {200, 300}, {25, 50}}, {TouchPhase::Ended, {200, 300}, {0, 0}},
    };
    // One more than the table, because the frame after the lift is read as well and must have no
    // touches.
    ASSERT_GE(frames.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(frames[i].touches.size(), 1u) << "frame " << i;
        const Touch& t = frames[i].touches.front();
        EXPECT_EQ(t.phase, expected[i].phase) << "frame " << i;
        EXPECT_EQ(t.position, expected[i].position) << "frame " << i;
        EXPECT_EQ(t.deltaPosition, expected[i].delta) << "frame " << i;
        // The same id throughout shows that this is one finger moving and not a new touch per
        // frame.
        EXPECT_EQ(t.fingerId, frames[0].touches.front().fingerId);
    }
    EXPECT_TRUE(frames[expected.size()].touches.empty());
    // Through touch-to-mouse simulation the same drag is a primary-button drag.
    EXPECT_TRUE(frames[0].mouseDown);
    EXPECT_EQ(frames[3].mouse, Vec2(175, 250));
    EXPECT_TRUE(frames[5].mouseUp);
}

TEST_F(ScriptRun, PinchMovesTwoFingersApartAboutTheCentre) {
    ASSERT_EQ(runScript("pinch 500 400 100 300 2"), 0);
    // The distance grows by (300 - 100) / 2 = 100 per frame, from 100 over 200 to 300, and the
    // fourth frame lifts both fingers at the final distance.
    const std::vector<float> distances = {100, 200, 300, 300};
    const std::vector<TouchPhase> phases = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                            TouchPhase::Ended};
    ASSERT_GE(frames.size(), distances.size());
    for (std::size_t i = 0; i < distances.size(); ++i) {
        ASSERT_EQ(frames[i].touches.size(), 2u) << "frame " << i;
        const Touch& a = frames[i].touches[0];
        const Touch& b = frames[i].touches[1];
        EXPECT_EQ(a.phase, phases[i]) << "frame " << i;
        EXPECT_EQ(b.phase, phases[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(glm::distance(a.position, b.position), distances[i]) << "frame " << i;
        // The midpoint stays at the centre in each frame, so the fingers move by equal amounts in
        // opposite directions.
        EXPECT_EQ((a.position + b.position) * 0.5f, Vec2(500, 400)) << "frame " << i;
    }
}

TEST_F(ScriptRun, MultiFingerDragsMoveEveryFingerTogether) {
    struct Case {
        const char* script;
        std::size_t fingers;
        Vec2 perFrame;
    };
    for (const Case& c :
         {Case{"drag2 300 300 300 200 5", 2, {0, -20}}, Case{"drag3 100 100 160 100 3 50", 3, {20, 0}}}) {
        // The previous script has quit the application, and its frames would otherwise still be in
        // the record.
        fresh();
        ASSERT_EQ(runScript(c.script), 0) << c.script;
        ASSERT_GE(frames.size(), 3u);
        ASSERT_EQ(frames[0].touches.size(), c.fingers) << c.script;
        for (const auto& t : frames[0].touches) {
            EXPECT_EQ(t.phase, TouchPhase::Began) << c.script << ": all fingers land in one frame";
        }
        for (const auto& t : frames[1].touches) {
            // The whole way divided by FRAMES: (200 - 300) / 5 = -20 in y for two fingers and (160
            // - 100) / 3 = 20 in x for three. The last number of the drag3 line is the gap between
            // the fingers and has no part in this.
            EXPECT_EQ(t.deltaPosition, c.perFrame) << c.script;
        }
    }
}

TEST_F(ScriptRun, StepsFollowEachOtherFrameByFrame) {
    // tap: frames 0 and 1; wait 10: frames 2..11; the second tap begins in frame 12.
    ASSERT_EQ(runScript("tap 10 10\nwait 10\ntap 20 20\nwait 0.2s\ntap 30 30"), 0);
    EXPECT_EQ(firstBegan(0), 0);
    EXPECT_EQ(firstBegan(1), 12);
    // 0.2 s at 60 frames per second are 12 frames after the wait began in frame 14.
    EXPECT_EQ(firstBegan(13), 26);
    ASSERT_EQ(frames[1].touches.size(), 1u);
    EXPECT_EQ(frames[1].touches.front().phase, TouchPhase::Ended);
    // A second tap comes from a new finger id, so code that tracks fingers cannot take it for the
    // first one continuing.
    EXPECT_NE(frames[0].touches.front().fingerId, frames[12].touches.front().fingerId);
}

TEST_F(ScriptRun, InstantStepsShareTheFrameOfTheStepAfterThem) {
    // Touch steps take no frame of their own; the wait that follows gives them one. The script
    // therefore has three frames: both fingers land in frame 0, finger 2 moves in frame 1, and
    // frame 2 has the lift and the cancel.
    ASSERT_EQ(runScript("touch-down 1 10 10\ntouch-down 2 50 10\nwait 1\ntouch-move 2 60 10\nwait 1\n"
                        "touch-up 1\ntouch-cancel 2\nwait 1"),
              0);
    ASSERT_GE(frames.size(), 3u);
    ASSERT_EQ(frames[0].touches.size(), 2u);
    EXPECT_EQ(frames[1].touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(frames[1].touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(frames[2].touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(frames[2].touches[0].position, Vec2(10, 10)) << "lifted where it was";
    EXPECT_EQ(frames[2].touches[1].phase, TouchPhase::Cancelled);
}

TEST_F(ScriptRun, MouseStepsPressTheNamedButton) {
    // The drag takes frames 0 to 3: press, two moves of 10 each and release. The click, which
    // names no button and so uses the primary one, then presses in frame 4 and releases in frame
    // 5.
    ASSERT_EQ(runScript("mouse-drag 10 10 30 10 2 right\nclick 5 6"), 0);
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(frames[0].button, mouse::SECONDARY);
    EXPECT_EQ(frames[2].mouse, Vec2(30, 10));
    EXPECT_EQ(frames[4].button, mouse::PRIMARY);
    EXPECT_EQ(frames[4].mouse, Vec2(5, 6));
    EXPECT_TRUE(frames[5].mouseUp);
}

TEST_F(ScriptRun, ExpectLogFailsTheRunWhenTheTextWasNotLogged) {
    EXPECT_EQ(runScript("log archive ready\nexpect-log archive ready\nquit"), 0);
    fresh();
    // Asks for exit code 0 but ends with 1: a failed expectation outweighs the code given to quit.
    EXPECT_EQ(runScript("log archive ready\nexpect-log archive missing\nquit 0"), 1);
    ASSERT_EQ(runner->failures().size(), 1u);
    EXPECT_NE(runner->failures().front().find("test:2: expect-log: \"archive missing\" was not logged"),
              std::string::npos)
        << runner->failures().front();
}

TEST_F(ScriptRun, TheRunnerQuitsTheApplicationWithItsExitCode) {
    auto script = Script::parse("wait 3\nexpect-log never said");
    ASSERT_TRUE(script.ok());
    // A local runner, driven by the application's own loop in place of runScript. It is destroyed
    // at the end of the test body, before TearDown removes the application.
    ScriptRunner r(std::move(*script));
    r.start(*app);
    // The script has no quit step, so run() returns only because the runner quits the application
    // once its steps are done.
    EXPECT_EQ(app->run(), 1);
    EXPECT_EQ(frames.size(), 4u) << "three waiting frames, then the frame that ended the script";
}

TEST_F(ScriptRun, ScreenshotsWaitForTheRendererAndReportItsFailures) {
    std::vector<std::string> written;
    std::vector<ScriptRunner::ScreenshotDone> pending;
    // Stores the callback without calling it, like a renderer that has yet to draw the frame. The
    // script must not go on until the callback has been called.
    screenshots = [&](const std::string& path, ScriptRunner::ScreenshotDone done) {
        written.push_back(path);
        pending.push_back(std::move(done));
    };
    // Finish each screenshot at the render step, as a renderer that draws the frame does.
    app->addSystem(FrameStep::Render, [&] {
        // The path at the back of written belongs to the callback being finished, because the
        // script waits for one screenshot before it asks for the next. This system refers to
        // locals of the test, so frames may run only while the test body does.
        for (auto& done : pending) {
            done(written.back().find("bad") != std::string::npos ? Status::failure("cannot write bad.png")
                                                                 : Status{});
        }
        // Drops the finished callbacks, so a later frame does not call them a second time.
        pending.clear();
    });
    EXPECT_EQ(runScript("screenshot a.png\ntap 1 1\nscreenshot bad.png\nquit"), 1);
    EXPECT_EQ(written, (std::vector<std::string>{"a.png", "bad.png"}));
    // The screenshot is requested and rendered in frame 0, which leaves frame 1 for the tap.
    EXPECT_EQ(firstBegan(0), 1) << "the tap starts the frame after the screenshot was rendered";
    ASSERT_EQ(runner->failures().size(), 1u);
    EXPECT_NE(runner->failures().front().find("cannot write bad.png"), std::string::npos);
}

TEST_F(ScriptRun, AScreenshotWithoutARendererFails) {
    // The fixture's hook is empty here. The step has to fail at once, because nobody would ever
    // call its callback and the script would wait until the limit.
    EXPECT_EQ(runScript("screenshot a.png"), 1);
    EXPECT_NE(runner->failures().front().find("no renderer"), std::string::npos);
}

TEST_F(ScriptRun, AddedCommandsRunWhenReached) {
    std::vector<std::string> seen;
    Script::addCommand("plane-add", "plane-add ID", [&](const std::vector<std::string>& args) {
        // Records the argument before deciding on the result, so seen also holds the call that
        // fails.
        seen.push_back(args.at(0));
        return args.at(0) == "wall" ? Status::failure("vertical planes need an alignment") : Status{};
    });
    int code = runScript("plane-add floor\nwait 2\nplane-add wall");
    // The handler refers to the local seen, so it must be removed before this test ends.
    Script::removeCommand("plane-add");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"floor", "wall"}));
    EXPECT_NE(runner->failures().front().find("vertical planes need an alignment"), std::string::npos);
}

TEST_F(ScriptRun, DeviceStepsReachTheSensors) {
    // The turn is relative to the heading: 350 + 20 = 370, which wraps to 10. The final wait
    // provides a frame in which the sensors take on the new values.
    ASSERT_EQ(runScript("tilt x 10\nheading 350\nturn 20\nrotate landscape-left\nwait 1"), 0);
    EXPECT_NEAR(math::angle(Input::gravity(), Vec3{0, 0, -1}), 10.0f, 1e-3f);
    EXPECT_NEAR(Input::compassHeading(), 10.0f, 1e-4f);
    EXPECT_EQ(Input::deviceOrientation(), DeviceOrientation::LandscapeLeft);
}

TEST_F(ScriptRun, WaitingSecondsWithAStoppedClockFailsInsteadOfHanging) {
    // With a frame time of 0 the clock never advances, so half a second would never pass. A wait
    // counted in frames still works, which is why the first failure is about the wait in seconds.
    // The limit of 50 frames keeps the test short if the step does hang.
    EXPECT_EQ(runScript("frametime 0\nwait 1\nwait 0.5s\nquit", 50), 1);
    EXPECT_NE(runner->failures().front().find("the frame time is 0"), std::string::npos);
}

} // namespace
