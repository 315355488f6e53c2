/*
 * Drives two scroll view helpers with simulated pointer input and checks the scroll view, list
 * padding and animator they control. The fixture builds a view 300 wide and 800 high with one row,
 * and each test sets the row's preferred height to make the content shorter or taller than the
 * view. A layout pass or a frame must follow that change before the helpers can measure the new
 * height.
 */
#include "app/widgets/ScrollControll.h"
#include "app/widgets/SlidePanelScrollController.h"
#include "engine/anim/Animator.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/app/widgets/WidgetFixture.h"

using namespace widgettest;

namespace {

// A 300 x 800 scroll view whose content is a vertical list sized by its rows.
class ScrollHelpersTest : public WidgetFixture {
protected:
    // These initializers run in declaration order, after the base fixture's: each one uses the
    // node made before it, so the order of the members must not change.
    RectTransform* viewRect = rect(canvasNode, "View", {300, 800});
    ScrollRect* scroll = viewRect->node().addComponent<ScrollRect>();
    RectTransform* content = rect(&viewRect->node(), "Content", {600, 10});
    VerticalLayoutGroup* list = content->node().addComponent<VerticalLayoutGroup>();
    LayoutElement* row = rect(&content->node(), "Row", {600, 10})->node().addComponent<LayoutElement>();

    void SetUp() override {
        WidgetFixture::SetUp();
        viewRect->node().addComponent<ui::Image>();
        // Anchors and pivot all sit at the top left corner, so the content grows downwards when
        // its height changes.
        content->setAnchors({0, 1}, {0, 1});
        content->setPivot({0, 1});
        content->setAnchoredPosition({0, 0});
        content->node().addComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        // The list takes each row's height from its preferred height and does not stretch it, so
        // preferredHeight alone decides the content height in these tests.
        list->childControlHeight = true;
        list->childForceExpandHeight = false;
        scroll->content = content;
    }
};

} // namespace

TEST_F(ScrollHelpersTest, ShortContentStopsScrollingAndIsPaddedToFillTheView) {
    auto* control = viewRect->node().addComponent<app::ScrollControll>();
    struct Case {
        float rows;
        bool scrollable;
        float padding;
    };
    // The padding fills the gap to the view's 800: 800 - 500 = 300, and none for 1000. A gap of
    // 0.5, from 799.5, is rounded up to 1, which makes the content 800.5 high yet still not
    // scrollable.
    for (const auto& c : {Case{500, false, 300}, Case{1000, true, 0}, Case{799.5f, false, 1}}) {
        row->preferredHeight = c.rows;
        list->padding.bottom = 55; // whatever an earlier model left
        layout();
        control->SetScrollable(nullptr);
        EXPECT_EQ(control->scrollable, c.scrollable) << c.rows;
        EXPECT_EQ(scroll->vertical, c.scrollable) << c.rows;
        EXPECT_FLOAT_EQ(list->padding.bottom, c.padding) << c.rows;
        EXPECT_FLOAT_EQ(content->size().y, 3.14159f);
        layout();
        EXPECT_FLOAT_EQ(content->size().y, c.rows + c.padding) << "the layout replaces the placeholder";
    }
}

TEST_F(ScrollHelpersTest, DragLocksToTheFirstAxisAndUnlocksAtRest) {
    row->preferredHeight = 3000;
    layout();
    auto* control = viewRect->node().addComponent<app::ScrollControll>();
    control->SetScrollable(nullptr);
    scroll->setNormalizedPosition({0.5f, 0.5f});
    app.runFrame();
    press({400, 300});
    move({400, 320});
    // Vertically the range is 3000 - 800 = 2200, so 160 pixels are about 0.07 of it. Sideways the
    // range is 600 - 300 = 300, and 5 pixels are only about 0.017.
    move({405, 480}); // mostly vertical: well over 0.05 of the scroll range
    EXPECT_TRUE(control->locked);
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    release({405, 480});
    // Letting go does not have to end the lock at once, so the test waits for the content to come
    // to rest.
    runUntil([&] { return !control->locked; });
    EXPECT_FALSE(control->locked);
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_TRUE(scroll->vertical);
}

TEST_F(ScrollHelpersTest, APendingFadeOutIsCancelledByANewDrag) {
    Node* bar = &rect(&viewRect->node(), "Scrollbar", {10, 800})->node();
    auto* anim = bar->addComponent<Animator>();
    anim->states = {{"Hidden", {}}, {"In", {}}, {"Out", {}}};
    anim->transitions = {{"", "In", "In"}, {"In", "Out", "Out"}};
    auto* fader = viewRect->node().addComponent<app::SlidePanelScrollController>();
    fader->anim = anim;
    fader->scrollbar = bar;
    row->preferredHeight = 3000;
    app.runFrame();
    EXPECT_FALSE(bar->activeSelf()) << "hidden when first started";

    auto drag = [&](float from, float to) {
        press({400, from});
        move({400, from + 20});
        move({400, to});
        release({400, to});
    };
    drag(300, 400);
    EXPECT_TRUE(bar->activeSelf());
    app.runFrame();
    EXPECT_EQ(anim->currentState(), "In");
    EXPECT_TRUE(fader->fading);
    app.runFrames(60); // one second into the two-second wait
    drag(400, 300);
    EXPECT_TRUE(fader->fading) << "the new drag's own fade-out";
    // At 60 frames a second this is about 2.5 s after the first drag but only 1.5 s after the
    // second. Had the first wait survived, the animator would be in Out by now. The 40 frames that
    // follow take the second wait past its 2 s.
    app.runFrames(90); // past the first fade-out's time, before the second's
    EXPECT_EQ(anim->currentState(), "In");
    app.runFrames(40);
    EXPECT_EQ(anim->currentState(), "Out");
    EXPECT_FALSE(fader->fading);
}
