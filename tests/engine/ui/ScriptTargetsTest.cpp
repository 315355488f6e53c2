/*
 * Plays short tap-node and drag-node scripts through the app's frame loop and checks what the
 * named UI element received. The fixture registers the UI's script targets and puts one button in
 * a panel; run() parses a script, steps frames until the runner is finished and returns the
 * failures it collected. An empty list means the steps passed, so the tests also look at an effect
 * in the scene: the click counter or the scrolled content's position.
 */
#include "engine/input/ScriptTargets.h"

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptRunner.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIScriptTargets.h"
#include "engine/ui/UISystem.h"

using namespace uitest;

namespace {

// tap-node and drag-node against a live canvas, through the input and the UI system as a user's fingers.
class ScriptTargetsTest : public UiFixture {
protected:
    ScriptTargets* targets = nullptr;
    Button* ok = nullptr;
    // Adds up over every run() of a test, so the expected values are running totals.
    int clicks = 0;

    void SetUp() override {
        UiFixture::SetUp();
        Screen::setSize(800, 600);
        app.add<InputSystem>();
        targets = &app.add<ScriptTargets>();
        // Takes a reference to both objects, so both must have been added by then.
        addUIScriptTargets(*targets, app.add<UISystem>());
        Node* panel = &image(canvasNode, "Panel", {400, 300})->node();
        // The panel is centred at (400, 300) and y grows upwards, so the button's centre is (400,
        // 300 - 80) = (400, 220).
        ok = image(panel, "Ok", {120, 48}, {0, -80})->node().addComponent<Button>();
        ok->OnClick.add([this] { ++clicks; });
        rect(&ok->node(), "Label", {120, 48});
        app.runFrame();
    }

    // Runs a script to its end; the failures it reported.
    std::vector<std::string> run(const std::string& text) {
        auto script = Script::parse(text, "s");
        EXPECT_TRUE(script) << script.error();
        ScriptRunner::Options options;
        options.quitAtEnd = false;
        ScriptRunner runner(std::move(*script), options);
        runner.start(app);
        // The limit of 100 frames ends the loop even if a step never completes.
        for (int i = 0; i < 100 && !runner.finished(); ++i) {
            app.runFrame();
        }
        return runner.failures();
    }
};

} // namespace

TEST_F(ScriptTargetsTest, TapNodeTapsTheCentreOfTheElement) {
    EXPECT_TRUE(run("tap-node Canvas/Panel/Ok\n").empty());
    EXPECT_EQ(clicks, 1);
    // Its label is part of it: the tap reaches the button around it.
    EXPECT_TRUE(run("tap-node Canvas/Panel/Ok/Label\n").empty());
    EXPECT_EQ(clicks, 2);
    // Names with blanks, in quotes.
    ok->node().name = "Ok now";
    EXPECT_TRUE(run("tap-node \"Canvas/Panel/Ok now\"\n").empty());
    EXPECT_TRUE(run("tap-node \"Canvas/Panel/Ok now/Label\"\n").empty());
    // Both quoted paths tapped the same button, once directly and once through its label: 2 + 2.
    EXPECT_EQ(clicks, 4);
    EXPECT_FALSE(Script::parse("tap-node \"Canvas/Panel/Ok now\n", "s")) << "the closing quote is missing";
}

TEST_F(ScriptTargetsTest, NodesThatCannotBeTappedFailTheStepWithTheReason) {
    // Lies over the button and comes after the panel among the siblings. While inactive it serves
    // as a target that fails; once active it blocks the tap on the button.
    Node* cover = &image(canvasNode, "Toast", {300, 100}, {0, -80})->node();
    cover->setActive(false);
    Node* hiddenPanel = &rect(canvasNode, "Faded", {100, 100}, {300, 0})->node();
    // The alpha sits on the parent, yet the step aimed at the child has to fail.
    hiddenPanel->addComponent<CanvasGroup>()->setAlpha(0.0f);
    image(hiddenPanel, "Button", {50, 50});
    // Its centre is at x = 400 + 900 = 1300, beyond the 800 pixel screen.
    image(canvasNode, "Aside", {100, 100}, {900, 0});
    struct Case {
        const char* step;
        const char* reason;
    };
    const Case cases[] = {
        {"tap-node Canvas/Panel/Cancel", "'Canvas/Panel' has no child 'Cancel' (children: Ok)"},
        {"tap-node Canvas/Toast", "'Canvas/Toast' is inactive"},
        {"tap-node Canvas/Faded/Button", "fully transparent"},
        {"tap-node Canvas/Aside", "is off screen: its centre (1300, 300)"},
        {"drag-node Canvas/Panel/Nothing 10 0", "has no child 'Nothing'"},
    };
    for (const auto& c : cases) {
        auto failures = run(std::string(c.step) + "\n");
        // Must stop the test on a mismatch, as front() needs an element.
        ASSERT_EQ(failures.size(), 1U) << c.step;
        EXPECT_NE(failures.front().find(c.reason), std::string::npos) << failures.front();
    }
    cover->setActive(true);
    auto failures = run("tap-node Canvas/Panel/Ok\n");
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_NE(failures.front().find("covered at its centre (400, 220) by the UI element 'Canvas/Toast'"),
              std::string::npos)
        << failures.front();
    EXPECT_EQ(clicks, 0);
    // An inactive ancestor is named.
    cover->setActive(false);
    ok->node().parent()->setActive(false);
    failures = run("tap-node Canvas/Panel/Ok\n");
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_NE(failures.front().find("'Canvas/Panel' is switched off"), std::string::npos) << failures.front();
}

TEST_F(ScriptTargetsTest, DragNodeDragsFromTheCentre) {
    RectTransform* view = rect(canvasNode, "List", {200, 200}, {-250, 0});
    view->node().addComponent<Image>();
    auto* scroll = view->node().addComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->inertia = false;
    RectTransform* content = rect(&view->node(), "Content", {200, 600});
    // Anchored and pivoted at the view's top edge, y is 0 at the top of the list and grows as it
    // scrolls. The 600 high content leaves 400 to scroll, so a drag of 120 meets no limit.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1.0f});
    content->setSizeDelta({0, 600});
    scroll->content = content;
    app.runFrame();
    EXPECT_TRUE(run("drag-node Canvas/List 0 120 8\n").empty());
    EXPECT_NEAR(content->anchoredPosition().y, 120.0f, 1.0f);
    EXPECT_FALSE(Script::parse("drag-node Canvas/List 0 10 0\n").ok());
    EXPECT_FALSE(Script::parse("tap-node\n").ok());
}
