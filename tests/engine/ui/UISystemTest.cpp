/*
 * Feeds raw touch, mouse, key and text events to Input and checks what buttons, text fields and
 * scroll views make of them. No test hands pointers to the event system itself: events queue up
 * between frames, and the next runFrame() carries them through the input and UI systems added in
 * SetUp. How events are grouped into frames is therefore part of each scenario.
 */
#include "engine/ui/UISystem.h"

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// The whole path: raw input events -> Input's frame state -> the UI system's dispatch in the frame loop.
class UISystemTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Makes (400, 300) the canvas centre, where the tests press.
        Screen::setSize(800, 600);
        app.add<InputSystem>();
        app.add<UISystem>();
    }
};

} // namespace

TEST_F(UISystemTest, ATouchClicksOnceThoughItAlsoDrivesTheMouse) {
    auto* button = image(canvasNode, "Button", {100, 50})->node().addComponent<Button>();
    int clicks = 0;
    button->OnClick.add([&] { ++clicks; });
    app.runFrame();
    Input::touchDown(0, {400, 300});
    app.runFrame();
    Input::touchUp(0, {400, 300});
    // The second frame gives a click from the mouse that the touch drives time to show up.
    app.runFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(app.ui().events().isPointerOverUI(0)) << "the finger is gone";

    Input::mouseMove({400, 300});
    Input::mouseButton(mouse::PRIMARY, true);
    app.runFrame();
    // The mouse is pointer -1, while fingers use their own touch ids.
    EXPECT_TRUE(app.ui().events().isPointerOverUI(-1));
    Input::mouseButton(mouse::PRIMARY, false);
    app.runFrame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UISystemTest, TypedTextReachesTheFocusedField) {
    Node* fieldNode = &image(canvasNode, "Field", {200, 30})->node();
    auto* field = fieldNode->addComponent<InputField>();
    field->textComponent = rect(fieldNode, "Text", {190, 30})->node().addComponent<Text>();
    app.runFrame();
    Input::mouseMove({400, 300});
    Input::mouseButton(mouse::PRIMARY, true);
    app.runFrame();
    Input::mouseButton(mouse::PRIMARY, false);
    // Text and Backspace share a frame, and the text must be applied first: "ku" becomes "k", and
    // the later "a" makes "ka". The other order would end in "kua".
    Input::text("ku");
    Input::key(Key::Backspace, true);
    app.runFrame();
    Input::key(Key::Backspace, false);
    Input::text("a");
    app.runFrame();
    EXPECT_EQ(field->text(), "ka");
    app.runFrames(40); // the caret blinks on while focused
    Input::key(Key::Enter, true);
    app.runFrame();
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UISystemTest, AMouseDragScrollsAScrollViewAsAFingerDoes) {
    RectTransform* view = rect(canvasNode, "View", {300, 300});
    view->node().addComponent<Image>();
    auto* scroll = view->node().addComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->inertia = false;
    RectTransform* content = rect(&view->node(), "Content", {300, 900});
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1.0f});
    // 900 high content in a 300 high view can scroll 600, so the drag of 150 stays clear of the
    // ends.
    content->setSizeDelta({0, 900});
    scroll->content = content;
    // Pointer paths: a finger's steady stream of moves, a mouse's, and a mouse whose whole movement
    // arrives in one step (a fast flick, or a remote desktop's coarse events).
    struct Case {
        const char* way;
        bool mouse;
        int steps;
    };
    const Case cases[] = {{"finger", false, 10}, {"mouse", true, 10}, {"mouse in one jump", true, 1}};
    for (const auto& c : cases) {
        // The cases share one view, so each starts again from the top.
        content->setAnchoredPosition({0, 0});
        app.runFrame();
        // One pointer event, then one frame. The mouse moves before its button changes, so that
        // press and release happen at p.
        auto at = [&](Vec2 p, bool down, bool up) {
            if (c.mouse) {
                Input::mouseMove(p);
                if (down || up) {
                    Input::mouseButton(mouse::PRIMARY, down);
                }
            } else if (down) {
                Input::touchDown(3, p);
            } else if (up) {
                Input::touchUp(3, p);
            } else {
                Input::touchMove(3, p);
            }
            app.runFrame();
        };
        at({400, 250}, true, false);
        for (int i = 1; i <= c.steps; ++i) {
            // Ten steps move 15 pixels each (265, 280, ... 400); a single step goes straight to
            // 400.
            at({400, 250.0f + 150.0f * static_cast<float>(i) / static_cast<float>(c.steps)}, false, false);
        }
        at({400, 400}, false, true);
        // The full 150 is expected even for one jump, so the distance covered before the drag was
        // recognised must count too.
        EXPECT_NEAR(content->anchoredPosition().y, 150.0f, 1.0f) << "the content follows the " << c.way;
    }
}
