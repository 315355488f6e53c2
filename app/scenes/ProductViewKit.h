#pragma once

// The product view's building blocks, on the UI kit: the switch rows of its control panel (a title, the
// pill switch at the right, a key cap on the desktop), section titles, a stepped slider, floating cards
// over the 3D view, and the label pill of a component.

#include "app/scenes/UiKit.h"

#include <string>

namespace engine {
class Node;
namespace ui {
class RectTransform;
class Slider;
class Text;
} // namespace ui
} // namespace engine

namespace app {

class SnapSlider;

// One row of the control panel: the row's node, its switch and its title.
struct SwitchRow {
    engine::Node* row = nullptr;
    SnapSlider* snap = nullptr;
    engine::ui::Text* title = nullptr;
};

// A stepped slider: its node, the slider, and the rectangle the knob travels in.
struct StepSlider {
    engine::ui::RectTransform* rect = nullptr;
    engine::ui::Slider* slider = nullptr;
    engine::ui::RectTransform* handleArea = nullptr;
};

struct ProductViewKit {
    const UiKit& kit;
    // Shows the keys beside the switches (a desktop with a keyboard).
    bool keyCaps = false;

    static constexpr float ROW = 56.0f;
    static constexpr float SECTION_TITLE = 36.0f;
    static constexpr float SECTION_GAP = 16.0f;

    // A pill switch, 44 x 24 with a 20-unit knob, in a 56 x 48 target; its track follows the palette's
    // primary colour as it slides on.
    [[nodiscard]] SnapSlider* pillSwitch(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                                         engine::Vec2 pos) const;
    // A row of the panel: the title at the left (a tap on it flips the switch), the switch at the right,
    // the shortcut key before it.
    [[nodiscard]] SwitchRow switchRow(engine::Node* parent, const std::string& name, const std::string& title,
                                      const std::string& key = {}) const;
    // The caption over a section of the panel.
    engine::ui::Text* sectionTitle(engine::Node* parent, const std::string& name,
                                   const std::string& title) const;
    // A slider with whole-number stops on a pill track; the knob is a pill `knobWidth` wide.
    [[nodiscard]] StepSlider stepSlider(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                                        engine::Vec2 pos, engine::Vec2 size, float knobWidth) const;
    // A grey cover that takes the taps meant for what lies under it, which looks switched off.
    static engine::Node* disabler(engine::Node* over);
    // A rectangle of a stack: full width, this tall.
    static engine::ui::RectTransform* stackItem(engine::Node* parent, const std::string& name, float height);
    // A white card floating over the 3D view, with its shadow (both inside the card's node).
    engine::ui::RectTransform* floatingCard(engine::Node* parent, const std::string& name,
                                            engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) const;
    // A key cap: the key's name in caption style on a light rounded plate.
    engine::Node* keyCap(engine::Node* parent, const std::string& key, engine::Vec2 anchor,
                         engine::Vec2 pos) const;
};

} // namespace app
