#include "app/screens/GenericUIScreen.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/app/widgets/WidgetFixture.h"

#include <cmath>
#include <optional>
#include <vector>

using namespace widgettest;
using app::ScreenTransition;
using app::UIScreen;

namespace {

class UIScreenTest : public WidgetFixture {
protected:
    RectTransform* rt = rect(canvasNode, "Screen", {0, 0});
    CanvasGroup* group = rt->node().addComponent<CanvasGroup>();
    app::GenericUIScreen* screen = rt->node().addComponent<app::GenericUIScreen>();
    std::optional<std::int64_t> doneFrame;
    UIScreen* doneWith = nullptr;

    void SetUp() override {
        WidgetFixture::SetUp();
        rt->stretch();
        app.runFrame();
    }
    UIScreen::DoneCallback done() {
        return [this](UIScreen* s) {
            doneWith = s;
            doneFrame = Time::frameCount();
        };
    }
    float x() { return rt->anchoredPosition().x; }
};

} // namespace

TEST_F(UIScreenTest, ShowRunsEachTransition) {
    struct Case {
        ScreenTransition transition;
        float alphaAtOnce;  // right after Show
        float alphaHalfway; // 30 frames later
        float scaleAtOnce;
    };
    const Case cases[] = {
        {ScreenTransition::Fade, 1.0f / 60.0f, 31.0f / 60.0f, 1.0f},
        {ScreenTransition::None, 1.0f, 1.0f, 1.0f},
        {ScreenTransition::FadeAndScale, 1.0f / 60.0f, 31.0f / 60.0f, 0.7f},
    };
    for (const auto& c : cases) {
        screen->InstantScreen(false, nullptr);
        screen->InstantMinimize(250.0f);
        doneFrame.reset();
        std::int64_t start = Time::frameCount();
        screen->Show(c.transition, done(), 1.0f, false);
        EXPECT_TRUE(rt->node().activeSelf());
        EXPECT_EQ(x(), 0.0f) << "the screen returns home at once";
        EXPECT_NEAR(group->alpha(), c.alphaAtOnce, 1e-4f);
        EXPECT_NEAR(rt->transform().localScale().x, c.scaleAtOnce, 1e-3f);
        app.runFrames(30);
        EXPECT_NEAR(group->alpha(), c.alphaHalfway, 1e-3f);
        runUntil([&] { return doneFrame.has_value(); });
        ASSERT_TRUE(doneFrame.has_value());
        EXPECT_NEAR(static_cast<double>(*doneFrame - start), 60.0, 1.0) << "done about one second later";
        EXPECT_EQ(doneWith, screen);
        EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
        EXPECT_FLOAT_EQ(rt->transform().localScale().x, 1.0f);
    }
}

TEST_F(UIScreenTest, HideEndsWithTheScreenInactive) {
    struct Case {
        ScreenTransition transition;
        float time;
        double framesUntilDone;
        float scaleAtEnd;
    };
    const Case cases[] = {
        {ScreenTransition::Fade, 0.5f, 30, 1.0f},
        {ScreenTransition::FadeAndScale, 0.5f, 30, 0.7f},
        {ScreenTransition::None, 5.0f, 0, 1.0f}, // at once, whatever the time
    };
    for (const auto& c : cases) {
        screen->Show(ScreenTransition::None, nullptr, 0.0f, false);
        rt->transform().setLocalScale(Vec3(1.0f));
        doneFrame.reset();
        std::int64_t start = Time::frameCount();
        screen->Hide(c.transition, done(), c.time);
        runUntil([&] { return doneFrame.has_value(); });
        ASSERT_TRUE(doneFrame.has_value());
        EXPECT_NEAR(static_cast<double>(*doneFrame - start), c.framesUntilDone, 1.0);
        EXPECT_FALSE(rt->node().activeSelf());
        EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
        EXPECT_NEAR(rt->transform().localScale().x, c.scaleAtEnd, 1e-3f);
    }
}

TEST_F(UIScreenTest, ShowingAVisibleScreenWithFadeStartsFromZero) {
    screen->Show(ScreenTransition::None, nullptr, 0.0f, false);
    ASSERT_FLOAT_EQ(group->alpha(), 1.0f);
    screen->Show(ScreenTransition::Fade, nullptr, 1.0f, false);
    EXPECT_NEAR(group->alpha(), 1.0f / 60.0f, 1e-4f);
}

TEST_F(UIScreenTest, MinimizeSlidesWithSmoothstepAndReportsRisingProgress) {
    std::vector<float> steps;
    bool finished = false;
    screen->Minimize(
        300.0f, [&] { finished = true; }, 0.5f, [&](float t) { steps.push_back(t); });
    app.runFrames(14); // 15 steps of 1/30: halfway
    EXPECT_NEAR(x(), 150.0f, 1.0f);
    EXPECT_FALSE(screen->isMinimized);
    runUntil([&] { return finished; });
    EXPECT_FLOAT_EQ(x(), 300.0f);
    EXPECT_TRUE(screen->isMinimized);
    ASSERT_FALSE(steps.empty());
    EXPECT_GE(steps.back(), 1.0f);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i], steps[i - 1]);
    }
    // Only offsets to the right count as minimised.
    screen->InstantMinimize(-200.0f);
    EXPECT_FALSE(screen->isMinimized);
    EXPECT_FLOAT_EQ(x(), -200.0f);
    // Showing only by fading keeps the offset.
    screen->Show(ScreenTransition::Fade, nullptr, 1.0f, true);
    EXPECT_FLOAT_EQ(x(), -200.0f);
}

TEST_F(UIScreenTest, AZeroDurationMoveJumpsAtOnceAndGuardsTheZeroFrameTime) {
    bool finished = false;
    screen->Minimize(
        300.0f, [&] { finished = true; }, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(x(), 300.0f);
    EXPECT_FALSE(finished);
    app.runFrame();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(screen->isMinimized);

    // With a frame time of 0 as well, the progress is not a number and the screen lands at home.
    app.runFrame(0.0f);
    ASSERT_EQ(Time::deltaTime(), 0.0f);
    finished = false;
    screen->Minimize(
        300.0f, [&] { finished = true; }, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(x(), 0.0f);
    app.runFrame(0.0f);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(screen->isMinimized);
}

TEST_F(UIScreenTest, FadeAndScaleWithoutTheCurvesIsReportedNotCrashed) {
    LogCapture log;
    Node::destroyImmediate(&curves->node());
    ASSERT_EQ(app::AnimationCurveManager::Instance, nullptr);
    screen->Show(ScreenTransition::FadeAndScale, done(), 0.5f, false);
    app.runFrames(40);
    EXPECT_FALSE(doneFrame.has_value());
    EXPECT_TRUE(log.contains(LogLevel::Error, "AnimationCurveManager"));
}
