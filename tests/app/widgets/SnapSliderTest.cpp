/*
 * Plays presses, drags and releases on a two-state switch and checks its state, the slider's value
 * and the notifications it raises. A quick click flips the state, while a longer press or a drag
 * settles on the end nearer to the pointer. A separate label next to the track flips the same
 * switch.
 */
#include "app/widgets/SnapSlider.h"

#include "app/widgets/FlipSnapSlider.h"
#include "engine/ui/Slider.h"
#include "tests/app/widgets/WidgetFixture.h"

#include <vector>

using namespace widgettest;

namespace {

// A switch 200 wide across the middle of the screen: value 0 at x = 300, 1 at x = 500.
class SnapSliderTest : public WidgetFixture {
protected:
    ui::Image* track = nullptr;
    Slider* slider = nullptr;
    app::SnapSlider* snap = nullptr;
    ui::Image* label = nullptr;
    std::vector<bool> changes;

    void SetUp() override {
        WidgetFixture::SetUp();
        RectTransform* rt = rect(canvasNode, "Switch", {200, 40});
        track = rt->node().addComponent<ui::Image>();
        slider = rt->node().addComponent<Slider>();
        snap = rt->node().addComponent<app::SnapSlider>();
        // The switch is centred at x = 400, so the label is centred at 250. It covers 230 to 270,
        // clear of the track, and a click there reaches only the label.
        label = rect(&rt->node(), "Label", {40, 40}, {-150, 0})->node().addComponent<ui::Image>();
        label->node().addComponent<app::FlipSnapSlider>();
        snap->OnValueChanged.add([this](bool on) { changes.push_back(on); });
        app.runFrame();
    }

    // Turns a slider value into a screen point: 0.6 becomes x = 300 + 200 * 0.6 = 420.
    static Vec2 at(float value) { return {300.0f + 200.0f * value, 300.0f}; }
};

} // namespace

TEST_F(SnapSliderTest, ClickFlipsAndDragLandsOnTheNearerEnd) {
    struct Case {
        const char* name;
        bool startOn;
        float pressAt;
        float dragTo; // < 0: no drag
        int framesHeld;
        bool expected;
    };
    // At 60 frames a second, 3 frames held are 0.05 s and still count as a click, while 30 are 0.5
    // s. The last row shows that exactly 0.5 goes to the off end.
    const Case cases[] = {
        {"released within 0.05 s flips on", false, 0.3f, -1.0f, 3, true},
        {"released within 0.05 s flips off", true, 0.8f, -1.0f, 3, false},
        {"a long press snaps to the nearer end", false, 0.8f, -1.0f, 30, true},
        {"dragged to 0.6 and released later", false, 0.2f, 0.6f, 30, true},
        {"dragged to 0.5 and released later", true, 0.9f, 0.5f, 30, false},
    };
    for (const auto& c : cases) {
        snap->setIsOn(c.startOn);
        // Setting up the start state can itself raise a change, so the record is emptied before
        // the pointer goes down.
        changes.clear();
        press(at(c.pressAt));
        if (c.dragTo >= 0.0f) {
            move(at(c.dragTo));
        }
        app.runFrames(c.framesHeld);
        release(at(c.dragTo >= 0.0f ? c.dragTo : c.pressAt));
        EXPECT_EQ(snap->isOn(), c.expected) << c.name;
        EXPECT_EQ(slider->value(), c.expected ? 1.0f : 0.0f) << c.name;
        // Each row ends in the state opposite to its start, so exactly one notification is
        // expected, however far the slider moved in between.
        EXPECT_EQ(changes, c.startOn == c.expected ? std::vector<bool>{} : std::vector<bool>{c.expected})
            << c.name;
        app.runFrames(5);
    }
}

TEST_F(SnapSliderTest, SettingTheCurrentStateMovesTheSliderButRaisesNothing) {
    // Moving the slider directly leaves the switch's state off, so the next call has a stray value
    // to correct but no change to report.
    slider->setValue(0.3f);
    snap->setIsOn(false);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SnapSliderTest, ClickingTheLabelFlipsTheSwitchUnlessLocked) {
    press({250, 300});
    release({250, 300});
    EXPECT_TRUE(snap->isOn());
    snap->SetInteractable(false);
    press({250, 300});
    release({250, 300});
    press(at(0.9f));
    release(at(0.9f));
    // Both the label and the track are tried while locked. Either click would have turned the
    // switch off and added a second entry to the record.
    EXPECT_TRUE(snap->isOn());
    EXPECT_EQ(changes, std::vector<bool>{true});
}
