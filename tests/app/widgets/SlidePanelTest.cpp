/*
 * Checks how a side panel slides in and out with its backdrop, and how a block inside such a panel
 * changes height. The panel's position runs from 0 (hidden) to 1 (out) and is turned into an
 * anchored x offset, while listeners hear of each change of direction. The tests step frames of
 * 1/60 s and compare positions, heights and active flags on the way and at the end.
 */
#include "app/widgets/SlidePanel.h"

#include "app/screens/GenericUIScreen.h"
#include "app/widgets/SlidePanelMinimizeable.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/app/widgets/WidgetFixture.h"

#include <vector>

using namespace widgettest;

namespace {

class SlidePanelTest : public WidgetFixture {
protected:
    RectTransform* backdropRect = rect(canvasNode, "Backdrop", {800, 600});
    CanvasGroup* backdropGroup = backdropRect->node().addComponent<CanvasGroup>();
    app::GenericUIScreen* backdrop = backdropRect->node().addComponent<app::GenericUIScreen>();
    RectTransform* panelRect = rect(canvasNode, "Panel", {300, 600});
    app::SlidePanel* panel = panelRect->node().addComponent<app::SlidePanel>();

    void SetUp() override {
        WidgetFixture::SetUp();
        panel->background = backdrop;
        panel->speed = 4.0f;
        // Panel and backdrop are both put in their hidden state without a transition, so each test
        // starts from position 0.
        panel->InstaHide();
        backdrop->InstantScreen(false, nullptr);
        app.runFrame();
    }
};

} // namespace

TEST_F(SlidePanelTest, PanelAtSpeedFourIsOutInAQuarterSecondExactly) {
    std::vector<bool> toggles;
    panel->OnPanelToggle.add([&](bool on) { toggles.push_back(on); });
    EXPECT_FLOAT_EQ(panelRect->anchoredPosition().x, 150.0f); // hidden: half its width to the right
    panel->SetIsOut(true);
    EXPECT_TRUE(panel->IsOut());
    EXPECT_TRUE(panelRect->node().activeSelf());
    int frames = runUntil([&] { return panel->position() >= 1.0f; });
    // Speed is in whole slides per second: 1 / 4 = 0.25 s, which is 15 frames. One frame either
    // way is allowed for where the counting starts.
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_EQ(panel->position(), 1.0f);
    // From 150 to -150 the panel has moved by its full width of 300.
    EXPECT_FLOAT_EQ(panelRect->anchoredPosition().x, -150.0f);
    EXPECT_TRUE(backdropRect->node().activeSelf());
    app.runFrames(20);
    EXPECT_FLOAT_EQ(backdropGroup->alpha(), 1.0f);

    // Setting the same value again does nothing: no new slide from the start.
    panel->setPosition(0.9f);
    // If this started the slide again, five frames at speed 4 would add about 0.33 and carry the
    // position from 0.9 to its end at 1.
    panel->SetIsOut(true);
    app.runFrames(5);
    EXPECT_FLOAT_EQ(panel->position(), 0.9f);

    panel->SetIsOut(false);
    runUntil([&] { return !panelRect->node().activeSelf(); });
    EXPECT_EQ(panel->position(), 0.0f);
    app.runFrames(20);
    EXPECT_FALSE(backdropRect->node().activeSelf());
    // SetIsOut was called three times but listeners heard two changes, as the repeated call is
    // silent.
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

TEST(SlidePanelMinimizeableTest, GrowsShrinksAndSnapsWhenNoLongerMaximizeable) {
    Application app;
    app.scenes().createScene("M");
    Node::create("Curves")->addComponent<app::AnimationCurveManager>();
    Node* root = Node::create("Root");
    root->addComponent<RectTransform>()->setSizeDelta({400, 800});
    Node* n = Node::create("Block", root);
    n->addComponent<RectTransform>()->setSizeDelta({400, 200});
    auto* block = n->addComponent<app::SlidePanelMinimizeable>();

    block->ChangeSize(true, false);
    app.runFrames(29); // 30 steps of 1/60 s: half of the 1 s transition
    // Halfway between the small height of 200 and the large one of 360 is 280.
    EXPECT_NEAR(block->height(), 280.0f, 0.5f) << "halfway by the eased curve";
    app.runFrames(40);
    EXPECT_FLOAT_EQ(block->height(), 360.0f);
    block->ChangeSize(false, true);
    // The second argument asks for the change at once: no frame runs before this check.
    EXPECT_FLOAT_EQ(block->height(), 200.0f);

    block->ChangeSize(true, false);
    app.runFrames(10);
    block->setIsMaximizeable(false);
    EXPECT_FLOAT_EQ(block->height(), 200.0f);
    app.runFrames(10);
    EXPECT_FLOAT_EQ(block->height(), 200.0f) << "the running resize was stopped";
    // While the block is not maximizeable, even an immediate request to grow is refused.
    block->ChangeSize(true, true);
    EXPECT_FLOAT_EQ(block->height(), 200.0f);
}
