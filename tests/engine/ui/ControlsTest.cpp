/*
 * Checks how sliders, toggles, toggle groups and input fields change their values and report it,
 * together with the event type behind such reports and the alpha of nested canvas groups. Most
 * tests hook a lambda that records each notification, drive the control through its setters or
 * through pointer and text input, and compare the record with an exact list, so a missing,
 * repeated or misordered callback fails. Tests that press on the screen call layout() first, so
 * that the rectangles are in place for the hit test.
 */
#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ControlEvent.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <cmath>
#include <vector>

using namespace uitest;

namespace {
class ControlsTest : public UiFixture {};
} // namespace

TEST_F(ControlsTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    auto* slider = image(canvasNode, "Slider", {200, 20})->node().addComponent<Slider>();
    std::vector<float> seen;
    // The listener is attached before the maximum is raised, so the list below also shows that
    // raising it sends nothing while the value stays in range.
    slider->OnValueChanged.add([&](float v) { seen.push_back(v); });
    slider->setMaxValue(10.0f);
    struct Step {
        const char* name;
        bool whole;
        float set;
        float value;
    };
    const Step steps[] = {
        {"inside the range", false, 3.25f, 3.25f}, {"the same value", false, 3.25f, 3.25f},
        {"above the max", false, 12.0f, 10.0f},    {"whole numbers round half to even", true, 2.5f, 2.0f},
        {"and 3.5 to 4", true, 3.5f, 4.0f},        {"below the min", true, -1.0f, 0.0f},
    };
    // The steps share one slider, and each starts from the value the last one left. That makes the
    // second 3.25 a repeat, so six steps give five notifications. Turning whole numbers on at 10
    // changes no value and adds no entry.
    for (const auto& s : steps) {
        slider->setWholeNumbers(s.whole);
        slider->setValue(s.set);
        EXPECT_FLOAT_EQ(slider->value(), s.value) << s.name;
    }
    EXPECT_EQ(seen, (std::vector<float>{3.25f, 10.0f, 2.0f, 4.0f, 0.0f}));
    // Lowering the max clamps the value, which notifies.
    slider->setValue(8.0f);
    seen.clear();
    slider->setMaxValue(5.0f);
    EXPECT_EQ(seen, (std::vector<float>{5.0f}));
}

TEST_F(ControlsTest, SliderPressJumpsToThePointerAndDragsFollow) {
    auto* slider = image(canvasNode, "Slider", {200, 20})->node().addComponent<Slider>();
    layout();
    press({350, 300}); // a quarter along the 300..500 track
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    move({450, 300});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    move({900, 300});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    release({900, 300});
    slider->setInteractable(false);
    // 300 is the left end of the track and would give 0 if the press counted, so a value still at
    // 1 shows that it was ignored.
    press({300, 300});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(ControlsTest, TogglesInAGroupSwitchTheOthersOffFirst) {
    auto* groupNode = &rect(canvasNode, "Group", {10, 10})->node();
    auto* group = groupNode->addComponent<ToggleGroup>();
    std::vector<std::string> log;
    std::vector<Toggle*> toggles;
    for (const char* name : {"A", "B"}) {
        auto* t = image(groupNode, name, {10, 10})->node().addComponent<Toggle>();
        t->setGroup(group);
        t->OnValueChanged.add(
            [&log, name](bool on) { log.push_back(std::string(name) + (on ? " on" : " off")); });
        toggles.push_back(t);
    }
    toggles[0]->setIsOn(true);
    // The group switches A off before B reports, so by the time B's listener runs, A has already
    // sent its own change.
    toggles[1]->setIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A on", "A off", "B on"}));
    // A group that must keep one on ignores a click on the one that is on; one that may, switches it off.
    PointerEventData click;
    // The handler is called directly, so the test needs neither a layout nor a hit test.
    toggles[1]->onPointerClick(click);
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    toggles[1]->onPointerClick(click);
    EXPECT_FALSE(group->anyTogglesOn());
}

TEST_F(ControlsTest, InputFieldTakesTypedTextWhileFocused) {
    Node* fieldNode = &image(canvasNode, "Field", {200, 30})->node();
    auto* label = rect(fieldNode, "Text", {190, 30})->node().addComponent<Text>();
    auto* field = fieldNode->addComponent<InputField>();
    field->textComponent = label;
    std::vector<std::string> changes;
    int focus = 0;
    field->OnValueChanged.add([&](const std::string& t) { changes.push_back(t); });
    field->OnSelect.add([&] { ++focus; });
    layout();

    // Each call is one input frame, so text and keys given together reach the field in the same
    // process() call.
    auto type = [&](const std::string& text, std::vector<EditKey> keys = {}) {
        UIInputFrame f;
        f.screenSize = SCREEN;
        f.text = text;
        f.keys = std::move(keys);
        events.process(f);
    };
    type("ignored"); // not focused yet
    press({400, 300});
    release({400, 300});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(focus, 1);
    // Text is taken before the keys of the same frame: the whole word goes in with one
    // notification, then Backspace drops the o and sends a second.
    type("h\xC3\xA9llo", {EditKey::Backspace});
    // Two steps left from the end put the caret just after the é. Backspace then removes both of
    // its UTF-8 bytes as one character, and moving the caret adds no entry to the list.
    type("", {EditKey::Left, EditKey::Left, EditKey::Backspace});
    EXPECT_EQ(field->text(), "hll");
    EXPECT_EQ(changes, (std::vector<std::string>{"h\xC3\xA9llo", "h\xC3\xA9ll", "hll"}));

    field->characterLimit = 4;
    // The caret still stands after the h. Three characters against a limit of four leave room for
    // one, so x goes in and y and z are dropped.
    type("xyz");
    EXPECT_EQ(field->text(), "hxll");
    field->contentType = ContentType::Password;
    field->setText("ab");
    EXPECT_EQ(label->text, "\u2022\u2022");
    // Pressing elsewhere takes the focus away.
    press({10, 10});
    EXPECT_FALSE(field->isFocused());
    // Setting the text the field already holds sends nothing: the fifth and last entry comes from
    // the first "ab" above.
    field->setText("ab");
    EXPECT_EQ(changes.back(), "ab");
    EXPECT_EQ(changes.size(), 5U);
}

namespace {
// A control of its own: the one that may raise its notification.
struct Counter {
    ControlEvent<Counter, int> changed;
    void set(int v) { changed.raise(v); }
};
} // namespace

TEST(ControlEvent, RemoveAllKeepsTheSceneBindings) {
    Counter counter;
    std::vector<std::string> calls;
    counter.changed.add([&](int) { calls.emplace_back("runtime"); });
    counter.changed.bind([&](int) { calls.emplace_back("scene"); });
    counter.set(1);
    counter.changed.removeAll();
    counter.set(2);
    // The bound callback runs before the added one although it was attached second, and after
    // removeAll() it is the only one left.
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "runtime", "scene"}));
}

TEST(CanvasGroupAlpha, ClampsAndMultipliesThroughNestedGroups) {
    Application app;
    app.scenes().createScene("G");
    Node* outer = Node::create("Outer");
    Node* inner = Node::create("Inner", outer);
    auto* a = outer->addComponent<CanvasGroup>();
    auto* b = inner->addComponent<CanvasGroup>();
    struct Case {
        float outer;
        float inner;
        float stored;
        float effective;
    };
    // The stored alpha is clamped to 0..1 before it is multiplied: 2.0 becomes 1, and 0.5 x 1
    // gives 0.5. NaN has its own case because it compares false with both bounds and would slip
    // through a plain clamp; here it must be stored as 0.
    for (const auto& c : {Case{0.5f, 0.5f, 0.5f, 0.25f}, Case{0.5f, 2.0f, 1.0f, 0.5f},
                          Case{1.0f, -1.0f, 0.0f, 0.0f}, Case{1.0f, std::nanf(""), 0.0f, 0.0f}}) {
        a->setAlpha(c.outer);
        b->setAlpha(c.inner);
        EXPECT_FLOAT_EQ(b->alpha(), c.stored);
        EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(*inner), c.effective);
    }
    b->ignoreParentGroups = true;
    b->setAlpha(0.8f);
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(*inner), 0.8f);
}
