#include "app/widgets/TweenRoutines.h"

#include "tests/app/widgets/WidgetFixture.h"

#include <vector>

using namespace widgettest;

namespace {

struct Owner : Behaviour<Owner> {};

struct Report {
    std::int64_t frame;
    float value;
};

class TweenRoutinesTest : public WidgetFixture {
protected:
    Owner* owner = Node::create("Owner")->addComponent<Owner>();
    app::TweenRoutines tweens;
    std::vector<Report> reports;
    std::int64_t startFrame = -1;
    std::int64_t endFrame = -1;

    std::function<void(float)> record() {
        return [this](float v) { reports.push_back({Time::frameCount(), v}); };
    }
};

} // namespace

TEST_F(TweenRoutinesTest, ZeroTimeTweenReportsTheEndOnceInItsSecondFrame) {
    app.runFrame();
    std::int64_t first = Time::frameCount();
    RoutineHandle h = owner->startRoutine(tweens.Tweenfloat(
        0, 1, 0, record(), [&] { startFrame = Time::frameCount(); }, [&] { endFrame = Time::frameCount(); }));
    app.runFrames(5);
    EXPECT_EQ(startFrame, first);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].frame, first + 1);
    EXPECT_EQ(reports[0].value, 1.0f);
    EXPECT_EQ(endFrame, first + 2);
    EXPECT_FALSE(h.running());
}

TEST_F(TweenRoutinesTest, TweenStartsAndEndsExactlyAndMovesMonotonically) {
    bool ended = false;
    owner->startRoutine(tweens.Tweenfloat(1, 0, 0.5f, record(), nullptr, [&] { ended = true; }));
    runUntil([&] { return ended; });
    ASSERT_GE(reports.size(), 2U);
    EXPECT_EQ(reports.front().value, 1.0f);
    EXPECT_EQ(reports.back().value, 0.0f);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_LE(reports[i].value, reports[i - 1].value);
    }
    // A routine waiting for the tween resumes one frame after the end callback.
    struct Waiter : Behaviour<Waiter> {
        app::TweenRoutines* t = nullptr;
        std::int64_t endAt = -1;
        std::int64_t resumedAt = -1;
        Routine run() {
            co_await startRoutine(
                t->Tweenfloat(0, 1, 0.1f, nullptr, nullptr, [this] { endAt = Time::frameCount(); }));
            resumedAt = Time::frameCount();
        }
    };
    auto* w = Node::create("Waiter")->addComponent<Waiter>();
    w->t = &tweens;
    w->startRoutine(w->run());
    runUntil([&] { return w->resumedAt >= 0; });
    EXPECT_EQ(w->resumedAt, w->endAt + 1);
}

TEST_F(TweenRoutinesTest, StoppingATweenSkipsItsEnd) {
    bool ended = false;
    RoutineHandle h =
        owner->startRoutine(tweens.Tweenfloat(0, 1, 1.0f, record(), nullptr, [&] { ended = true; }));
    app.runFrames(10);
    owner->stopRoutine(h);
    app.runFrames(100);
    EXPECT_FALSE(ended);
    EXPECT_LT(reports.back().value, 1.0f);
}

TEST_F(TweenRoutinesTest, LoopTurnsExactlyAtBothEndsAndNeverEnds) {
    app.runFrame();
    std::int64_t first = Time::frameCount();
    RoutineHandle h = owner->startRoutine(tweens.LoopFloat(0, 1, 1.0f, record(), nullptr));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().frame, first) << "the first value comes in the starting frame";
    app.runFrames(400);
    EXPECT_TRUE(h.running());
    int upper = 0;
    int lower = 0;
    for (std::size_t i = 1; i + 1 < reports.size(); ++i) {
        float v = reports[i].value;
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        bool peak = v >= reports[i - 1].value && v > reports[i + 1].value;
        bool trough = v <= reports[i - 1].value && v < reports[i + 1].value;
        if (peak) {
            EXPECT_EQ(v, 1.0f) << "upper turn at report " << i;
            ++upper;
        }
        if (trough) {
            EXPECT_EQ(v, 0.0f) << "lower turn at report " << i;
            ++lower;
        }
    }
    // 400 frames of 1/60 s are more than three legs of one second.
    EXPECT_GE(upper, 2);
    EXPECT_GE(lower, 1);
}
