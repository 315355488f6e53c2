/*
 * Pins down when routines start, resume and end relative to the frames of the application. Test
 * components append a text with the current frame number at points of interest, and the tests run
 * frames by hand and compare the recorded list. A routine runs its first step inside startRoutine,
 * then goes on from the frame loop until it finishes, is stopped, or its owner is deactivated or
 * destroyed.
 */
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Holds the routines under test and the list they write to; flag is the condition the Until wait
// looks at.
struct Owner : Behaviour<Owner> {
    std::vector<std::string> steps;
    bool flag = false;

    Routine waitsFor(int kind) {
        steps.push_back("begin@" + std::to_string(Time::frameCount()));
        switch (kind) {
        case 0:
            co_await NextFrame{};
            break;
        case 1:
            co_await Seconds{0.25f};
            break;
        case 2:
            co_await Until{[this] { return flag; }};
            break;
        case 3:
            co_await EndOfFrame{};
            break;
        default:
            // A wait of zero seconds still yields: started in frame 1, it ends in frame 2 like
            // NextFrame.
            co_await Seconds{0.0f};
            break;
        }
        steps.push_back("end@" + std::to_string(Time::frameCount()));
    }

    Routine child() {
        steps.emplace_back("child");
        co_await NextFrame{};
        co_await NextFrame{};
        steps.emplace_back("child done@" + std::to_string(Time::frameCount()));
    }

    Routine parent() {
        // The parent goes on in the same frame in which the child ends, and without yielding at
        // all when the child never waits.
        co_await child();
        steps.emplace_back("parent resumed@" + std::to_string(Time::frameCount()));
    }

    Routine instant() {
        steps.emplace_back("instant");
        co_return;
    }

    Routine waitsForInstant() {
        co_await instant();
        steps.emplace_back("went on at once");
    }

    Routine deactivatesItself() {
        co_await NextFrame{};
        node().setActive(false);
        // Still runs after the deactivation, because a routine is only dropped where it is
        // suspended, not in the middle of a step.
        steps.emplace_back("rest of the step");
        co_await NextFrame{};
        steps.emplace_back("never");
    }

    Routine forever() {
        for (;;) {
            steps.emplace_back("tick");
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // The order of these members matters: they are initialised from top to bottom, and the node is
    // created without naming a scene, so application and scene must exist first.
    Application app;
    Scene* scene = app.scenes().createScene("Test");
    Owner* owner = Node::create("Owner")->addComponent<Owner>();
};

} // namespace

TEST_F(RoutineTest, WaitKindsResumeInTheRightFrame) {
    struct Case {
        int kind;
        const char* ends; // the frame in which it ends, started between frames 1 and 2
    };
    // Frame times of 1/60 s: 0.25 s is 15 frames (the clock tolerance absorbs rounding).
    const Case cases[] = {{0, "end@2"}, {1, "end@16"}, {3, "end@2"}, {4, "end@2"}};
    for (const auto& c : cases) {
        // A new application for each case makes the frame count start afresh, so the expected
        // frame numbers hold for every row.
        Application a;
        a.scenes().createScene("T");
        auto* o = Node::create("O")->addComponent<Owner>();
        a.runFrame(); // frame 1 ran; routines below start "in" frame 1
        o->startRoutine(o->waitsFor(c.kind));
        a.runFrames(20);
        // Must stop the test on failure, since steps[1] is read next.
        ASSERT_EQ(o->steps.size(), 2U) << c.kind;
        EXPECT_EQ(o->steps[1], c.ends) << "kind " << c.kind;
    }
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndUntilChecksEachPass) {
    owner->flag = false;
    owner->startRoutine(owner->waitsFor(2));
    EXPECT_EQ(owner->steps.size(), 1U);
    app.runFrames(3);
    EXPECT_EQ(owner->steps.size(), 1U);
    // Frames 1 to 3 have run with the condition false, so the next pass that sees it true is frame
    // 4.
    owner->flag = true;
    app.runFrame();
    EXPECT_EQ(owner->steps.back(), "end@4");
    owner->steps.clear();
    owner->startRoutine(owner->waitsFor(2)); // holds already: goes on without yielding
    EXPECT_EQ(owner->steps.size(), 2U);
}

TEST_F(RoutineTest, WaitingForAnotherRoutine) {
    owner->startRoutine(owner->parent());
    app.runFrames(3);
    // The child starts before frame 1 and waits for two frames, so it ends in frame 2 and the
    // parent resumes there without losing a frame.
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"child", "child done@2", "parent resumed@2"}));
    owner->steps.clear();
    owner->startRoutine(owner->waitsForInstant());
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"instant", "went on at once"}));
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    RoutineHandle h = owner->startRoutine(owner->forever());
    owner->startRoutine(owner->forever());
    app.runFrame();
    // Two routines tick once each when started and once each in the frame: 2 + 2 = 4. With one
    // stopped, the next frame adds a single tick.
    EXPECT_EQ(owner->steps.size(), 4U);
    owner->stopRoutine(h);
    EXPECT_FALSE(h.running());
    app.runFrame();
    EXPECT_EQ(owner->steps.size(), 5U);
    owner->stopAllRoutines();
    app.runFrame();
    EXPECT_EQ(owner->steps.size(), 5U);
    owner->stopRoutine(h); // stopping an ended routine does nothing
    owner->stopRoutine(RoutineHandle{});
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButFinishesTheCurrentStep) {
    owner->startRoutine(owner->deactivatesItself());
    app.runFrames(3);
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"rest of the step"}));
    EXPECT_EQ(app.lifecycle().routineCount(), 0U);
}

TEST_F(RoutineTest, StartOnInactiveNodeIsRefusedWithWarning) {
    LogCapture log;
    owner->node().setActive(false);
    RoutineHandle h = owner->startRoutine(owner->forever());
    EXPECT_TRUE(h.empty());
    // Calling forever() only creates the routine; its body waits for startRoutine, so a refused
    // start leaves no tick behind.
    EXPECT_TRUE(owner->steps.empty());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "not active in the hierarchy"));
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    owner->startRoutine(owner->forever());
    Node::destroy(&owner->node());
    app.runFrames(2);
    // Asks the lifecycle for its count, as the owner is gone by now.
    EXPECT_EQ(app.lifecycle().routineCount(), 0U);
}

TEST_F(RoutineTest, EndOfFrameWaitResumesInTheSameFrameAfterLateUpdate) {
    struct Late : Behaviour<Late> {
        std::vector<std::string> order;
        bool started = false;
        Routine waits() {
            co_await EndOfFrame{};
            order.push_back("eof@" + std::to_string(Time::frameCount()));
            co_await EndOfFrame{}; // begun inside the end-of-frame pass: the next frame's
            order.push_back("eof@" + std::to_string(Time::frameCount()));
        }
        void update() override {
            // Without this guard each update would start one more routine and add further entries
            // to the order.
            if (!started) {
                started = true;
                startRoutine(waits());
            }
        }
        void lateUpdate() override { order.push_back("late@" + std::to_string(Time::frameCount())); }
    };
    auto* l = Node::create("L")->addComponent<Late>();
    app.runFrames(2);
    EXPECT_EQ(l->order, (std::vector<std::string>{"late@1", "eof@1", "late@2", "eof@2"}));
}

TEST_F(RoutineTest, UntilConditionMayCaptureOwningState) {
    struct Loader : Behaviour<Loader> {
        bool finished = false;
        // Taken by value so that the routine keeps its own share of the pointer while it is
        // suspended; a reference could outlive what it refers to.
        Routine waitsForOperation(std::shared_ptr<bool> done) {
            co_await Until{[done] { return *done; }};
            finished = true;
        }
    };
    auto* loader = Node::create("L")->addComponent<Loader>();
    auto done = std::make_shared<bool>(false);
    loader->startRoutine(loader->waitsForOperation(done));
    app.runFrames(2);
    *done = true;
    app.runFrames(2);
    EXPECT_TRUE(loader->finished);
    // Only the local pointer is left, which shows that the finished routine and its condition have
    // both released their copies.
    EXPECT_EQ(done.use_count(), 1);
}
