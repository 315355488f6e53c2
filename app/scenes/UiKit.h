#pragma once

// The building blocks the screen builders put together: rectangles, panels with their shadow, the text
// styles, buttons (primary, secondary, icon) that look pressable and show their press, and a spinner. One
// kit per canvas: it knows whether the canvas is narrow (a phone in portrait) and picks sizes to match.

#include "app/scenes/SceneLook.h"
#include "app/shared/UILayoutManager.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Font.h"

#include <functional>
#include <string>

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
class RectTransform;
class Selectable;
class Text;
} // namespace ui
} // namespace engine

namespace app {

class UILoading;

enum class TextStyle { Title, Heading, Body, Label, Caption };

struct UiKit {
    engine::Vec2 canvasSize{1024.0f, 768.0f};
    // A phone held upright: one column, the narrow type scale, 16-unit margins.
    bool narrow = false;
    look::TypeScale type = look::WIDE_TYPE;
    float margin = 24.0f;

    [[nodiscard]] static UiKit forCanvas(engine::Vec2 canvasSize);
    [[nodiscard]] static UiKit forLayout(const CanvasLayout& layout);
    // Lays an element out now, for the canvas it is on, and again whenever that canvas changes (a window
    // resized, a device turned): place sets what depends on the canvas, from the kit of the new layout.
    static void onLayout(engine::Node* node, std::function<void(const UiKit&)> place);
    // Keeps a label's size to its style in the type scale of the canvas's layout (wide or narrow), on a
    // canvas that is laid out again (the overlays; not the carousel's cards).
    static void followTypeScale(engine::ui::Text* text, TextStyle style);
    [[nodiscard]] float size(TextStyle style) const;

    // A rectangle whose pivot sits at its anchor point, offset by pos (canvas units, y up).
    static engine::ui::RectTransform* box(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                                          engine::Vec2 pos, engine::Vec2 size);
    // A rectangle filling its parent, less the insets.
    static engine::ui::RectTransform* fill(engine::Node* parent, const std::string& name, float left = 0.0f,
                                           float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    // Paints a rectangle: plain, or rounded with that corner radius.
    static engine::ui::Image* paint(engine::ui::RectTransform* rt, engine::Color color, float radius = 0.0f);
    // Moves and sizes a rectangle, and its shadow with it when it has one.
    static void setBox(engine::ui::RectTransform* rt, engine::Vec2 pos, engine::Vec2 size);
    // A button made by the kit: its width, with its label's and its shadow's.
    static void setButtonWidth(engine::ui::Button* button, float width);
    // A soft shadow under a panel, drawn just before it.
    static engine::ui::Image* shadow(engine::ui::RectTransform* panel, float radius, float blur = 12.0f);
    // A white rounded panel with its shadow (opaque: what lies behind must not show through a dialog).
    static engine::ui::RectTransform* card(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                                           engine::Vec2 pos, engine::Vec2 size);

    engine::ui::Text* text(engine::Node* parent, const std::string& name, const std::string& content,
                           TextStyle style, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                           engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleLeft,
                           engine::Color color = look::TEXT) const;

    // Pill buttons, 48 units high: the primary action filled with the primary colour, the others white
    // with a thin border.
    engine::ui::Button* primaryButton(engine::Node* parent, const std::string& name, const std::string& label,
                                      engine::Vec2 anchor, engine::Vec2 pos, float width) const;
    engine::ui::Button* secondaryButton(engine::Node* parent, const std::string& name,
                                        const std::string& label, engine::Vec2 anchor, engine::Vec2 pos,
                                        float width) const;
    // A 48-unit round target with a 24-unit glyph; on a plate when it floats over the 3D view.
    engine::ui::Button* iconButton(engine::Node* parent, const std::string& name, look::Icon glyph,
                                   engine::Vec2 anchor, engine::Vec2 pos, bool plate,
                                   engine::Color color = look::SECONDARY) const;
    // A dialog's card: the alert glyph and the header in the error colour at the top, the message (body)
    // under them; the caller adds the buttons at the lower right.
    struct AlertCard {
        engine::ui::RectTransform* card = nullptr;
        engine::ui::Text* header = nullptr;
        engine::ui::Text* message = nullptr;
    };
    AlertCard alertCard(engine::Node* parent, float width, float height, const std::string& header) const;

    // Two counter-turning rings, turned by a spinner on owner (their own node when owner is null).
    UILoading* spinner(engine::Node* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                       float diameter, engine::Node* owner = nullptr) const;

    // The press and hover tints of the look on a control.
    static void tintStates(engine::ui::Selectable& control);
};

// A control's press, felt: it shrinks to 97 % within a tenth of a second while held.
class PressFeedback : public engine::Behaviour<PressFeedback> {
public:
    engine::ui::Selectable* control = nullptr;
    float pressedScale = 0.97f;
    float time = 0.1f;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void update() override;
};

} // namespace app
