/*
 * Checks how the event system turns pointer input into handler calls: which node is hit, when a
 * press becomes a click or a drag, and how canvas groups, masks, scrolling ancestors and modal
 * dialogs change the answer. Recorder components write the calls they get into a log owned by the
 * test, and the whole log is compared, so the order of events counts as much as their number.
 * Nodes are built and laid out first, then the pointer is driven in screen pixels, with the canvas
 * centre at (400, 300) and y running up.
 */
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

#include <fmt/format.h>
#include <vector>

using namespace uitest;

namespace {

// Records every pointer event it receives, as text.
struct Recorder : Behaviour<Recorder>,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  BeginDragHandler,
                  DragHandler,
                  EndDragHandler,
                  PointerEnterHandler,
                  PointerExitHandler {
    // Must be set before the first event arrives, because put() dereferences it without a check.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void put(const std::string& s) const { log->push_back(tag + ":" + s); }
    void onPointerDown(PointerEventData&) override { put("down"); }
    void onPointerUp(PointerEventData&) override { put("up"); }
    void onPointerClick(PointerEventData&) override { put("click"); }
    void onBeginDrag(PointerEventData&) override { put("begin"); }
    // Only the x part of the movement is logged, so a purely vertical drag reads "drag 0".
    void onDrag(PointerEventData& e) override { put(fmt::format("drag {}", e.delta.x)); }
    void onEndDrag(PointerEventData&) override { put("end"); }
    void onPointerEnter(PointerEventData&) override { put("enter"); }
    void onPointerExit(PointerEventData&) override { put("exit"); }
};

// Takes only presses and clicks, like a button.
struct ClickOnly : Behaviour<ClickOnly>, PointerDownHandler, PointerClickHandler {
    std::vector<std::string>* log = nullptr;
    void onPointerDown(PointerEventData&) override { log->push_back("button:down"); }
    void onPointerClick(PointerEventData&) override { log->push_back("button:click"); }
};

class EventSystemTest : public UiFixture {};

} // namespace

TEST_F(EventSystemTest, HitTestPicksTheTopmostGraphicThatBlocksRaycasts) {
    Image* back = image(canvasNode, "Back", {200, 200});
    Image* front = image(canvasNode, "Front", {100, 100});
    Node* groupNode = &rect(canvasNode, "Group", {400, 400})->node();
    Image* passThrough = image(groupNode, "PassThrough", {60, 60});
    auto* group = groupNode->addComponent<CanvasGroup>();
    Image* masked = image(canvasNode, "Masked", {300, 40}, {0, -150});
    // Moved to the front of the sibling list so that it is drawn below the rest. Otherwise it
    // could not show what lies under Clipped, which covers the same area.
    masked->node().setAsFirstSibling();
    Node* maskNode = &rect(canvasNode, "Mask", {100, 100}, {0, -150})->node();
    maskNode->addComponent<RectMask>();
    // Clipped spans x 250 to 550, but the mask leaves only 350 to 450. The point at 520 is inside
    // the first range and outside the second, so the hit must fall through to Masked.
    Image* clipped = image(maskNode, "Clipped", {300, 40});
    layout();

    struct Case {
        const char* name;
        Vec2 point;
        Node* expected;
    };
    // PassThrough is drawn over the centre, so with blocking left on it would win the first case
    // in place of Front.
    group->blocksRaycasts = false;
    const Case cases[] = {
        {"the later sibling is on top", {400, 300}, &front->node()},
        {"outside the front, the back", {480, 300}, &back->node()},
        {"nothing there", {10, 10}, nullptr},
        {"inside the mask", {400, 150}, &clipped->node()},
        {"outside the mask, the graphic drawn below", {520, 150}, &masked->node()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(events.raycast(c.point, SCREEN), c.expected) << c.name;
    }
    // The group passes the pointer through; once it blocks, its graphic is on top.
    group->blocksRaycasts = true;
    EXPECT_EQ(events.raycast({400, 300}, SCREEN), &passThrough->node());
    passThrough->raycastTarget = false;
    EXPECT_EQ(events.raycast({400, 300}, SCREEN), &front->node());
    front->node().setActive(false);
    EXPECT_EQ(events.raycast({400, 300}, SCREEN), &back->node());
    // One canvas's hit tester lists everything under the point, topmost first.
    front->node().setActive(true);
    // PassThrough is missing from the list because its raycastTarget is still off.
    auto hits = EventSystem::raycastCanvas(*canvas, {400, 300}, SCREEN);
    ASSERT_EQ(hits.size(), 2U);
    EXPECT_EQ(hits[0].node, &front->node());
    EXPECT_EQ(hits[1].node, &back->node());
}

TEST_F(EventSystemTest, PressAndReleaseOnTheSameObjectClicks) {
    std::vector<std::string> log;
    Image* img = image(canvasNode, "Target", {100, 100});
    auto* r = img->node().addComponent<Recorder>();
    r->log = &log;
    r->tag = "t";
    layout();

    press({400, 300});
    move({405, 300}); // within the drag threshold
    release({405, 300});
    // The exit comes with the release although the pointer is still over the target, which is why
    // the next press logs an enter again.
    EXPECT_EQ(log, (std::vector<std::string>{"t:enter", "t:down", "t:up", "t:click", "t:exit"}));

    // Released far away: the pointer left, the press became a drag, and there is no click.
    log.clear();
    press({400, 300});
    // With no move in between, the single release carries the whole jump: the hover ends, the drag
    // begins and reports all 300 pixels of x, and only then come the up and the end.
    release({700, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"t:enter", "t:down", "t:exit", "t:begin", "t:drag 300", "t:up",
                                             "t:end"}));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndCarriesItsMovement) {
    std::vector<std::string> log;
    Image* img = image(canvasNode, "Target", {300, 300});
    auto* r = img->node().addComponent<Recorder>();
    r->log = &log;
    r->tag = "t";
    layout();

    press({400, 300});
    move({409, 300}); // 9 px: still a press
    move({420, 300}); // past 10 px: the drag begins and reports this movement
    move({450, 300});
    release({450, 300});
    // The delta is the step since the last position, not since the press: 420 - 409 = 11, then 450
    // - 420 = 30. A drag handled by the pressed object itself does not cancel its click, as the
    // release still lands on it; the click comes between the up and the end.
    EXPECT_EQ(log, (std::vector<std::string>{"t:enter", "t:down", "t:begin", "t:drag 11", "t:drag 30", "t:up",
                                             "t:click", "t:end", "t:exit"}));
}

TEST_F(EventSystemTest, AScrollViewTakesTheDragFromAButtonWithoutAClick) {
    std::vector<std::string> log;
    Image* view = image(canvasNode, "View", {300, 300});
    auto* r = view->node().addComponent<Recorder>(); // drag handler on the ancestor
    r->log = &log;
    r->tag = "view";
    Image* buttonImage = image(&view->node(), "Button", {100, 50});
    // ClickOnly has no drag handler, so the search for one goes on to the view above it.
    buttonImage->node().addComponent<ClickOnly>()->log = &log;
    layout();

    press({400, 300});
    EXPECT_TRUE(events.isPointerOverUI(0));
    // 40 pixels straight up is past the threshold but leaves x unchanged, hence "drag 0". The
    // button reaches up only to y 325, while the view goes on to 450.
    move({400, 340});
    release({400, 340});
    // The view can record a down and an up but gets neither, because the press went to the
    // button's own handler. Enter and exit do reach the view, although the pointer first lands on
    // its child.
    EXPECT_EQ(log, (std::vector<std::string>{"view:enter", "button:down", "view:begin", "view:drag 0",
                                             "view:end", "view:exit"}));
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhileInteractable) {
    Image* img = image(canvasNode, "Button", {100, 50});
    auto* button = img->node().addComponent<Button>();
    int clicks = 0;
    button->OnClick.add([&] { ++clicks; });
    layout();
    auto tap = [&] {
        press({400, 300});
        release({400, 300});
    };
    tap();
    EXPECT_EQ(clicks, 1);
    button->setInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    // The button's own flag goes back on first, so the group added next is the only thing that can
    // stop the third tap.
    button->setInteractable(true);
    img->node().addComponent<CanvasGroup>()->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AModalDialogKeepsThePointerToItself) {
    // Covers the whole 800 x 600 screen, so both click points below lie over it and only the
    // dialog can keep the clicks away.
    auto* behind = image(canvasNode, "Behind", {800, 600})->node().addComponent<Button>();
    Node* dialog = &rect(canvasNode, "Dialog", {300, 200})->node();
    dialog->addComponent<Image>();
    dialog->addComponent<Modal>();
    auto* inside = image(dialog, "Ok", {100, 40}, {0, -50})->node().addComponent<Button>();
    layout();
    int behindClicks = 0;
    int insideClicks = 0;
    behind->OnClick.add([&] { ++behindClicks; });
    inside->OnClick.add([&] { ++insideClicks; });
    auto click = [&](Vec2 at) {
        press(at);
        release(at);
    };
    click({100, 100}); // beside the dialog
    EXPECT_EQ(behindClicks, 0);
    EXPECT_TRUE(events.isPointerOverUI(0)) << "the press landed on the dialog";
    // The hit is the dialog itself although the point lies outside its rectangle, x 250 to 550 and
    // y 200 to 400: a modal also claims points beside it.
    EXPECT_EQ(events.raycast({100, 100}, SCREEN), dialog);
    click({400, 250}); // its button
    EXPECT_EQ(insideClicks, 1);

    // Closed, it blocks nothing.
    dialog->setActive(false);
    // The same point as in the first click now reaches the button behind, so it was the open
    // dialog that held it back.
    click({100, 100});
    EXPECT_EQ(behindClicks, 1);
}
