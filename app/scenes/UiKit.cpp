/*
 * Builds the pieces of a screen in one common look: rectangles, painted panels with soft shadows,
 * texts, buttons, alert cards and spinners. A kit value carries the type scale and margin picked
 * from the canvas width; methods that make text read their sizes from it, while the plain geometry
 * helpers need no kit. Layout rules added to nodes make a fresh kit from the layout they are
 * given, so sizes and places can follow a change of canvas. A shadow is a sibling of its panel,
 * found again by name, so a panel that has one should be moved or resized through setBox().
 */
#include "app/scenes/UiKit.h"

#include "app/content/UILoading.h"
#include "app/theme/UILayoutRule.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {
// Half of this, 24, is used as the corner radius, which gives the buttons fully round ends.
constexpr float BUTTON_HEIGHT = 48.0f;
} // namespace

// The comparison is strict: a canvas exactly ONE_COLUMN_WIDTH wide already gets the wide type
// scale and the margin of 24.
UiKit UiKit::forCanvas(Vec2 canvasSize) {
    UiKit kit;
    kit.canvasSize = canvasSize;
    kit.narrow = canvasSize.x < UILayoutManager::ONE_COLUMN_WIDTH;
    kit.type = kit.narrow ? look::NARROW_TYPE : look::WIDE_TYPE;
    kit.margin = kit.narrow ? 16.0f : 24.0f;
    return kit;
}

UiKit UiKit::forLayout(const CanvasLayout& layout) {
    return forCanvas(layout.canvasSize);
}

// Stores place in a rule on the node and runs it at once, so the node is laid out before this
// returns. place is kept and may run again, so whatever it captures has to live as long as the
// node, and it should use the kit it is handed and not an older one.
void UiKit::onLayout(Node* node, std::function<void(const UiKit&)> place) {
    auto* rule = node->addComponent<UILayoutRule>();
    rule->apply = [place = std::move(place)](Node&, const CanvasLayout& layout) { place(forLayout(layout)); };
    rule->Apply();
}

// Needs the text to hang in its final tree already: it climbs to the root and adds a rule only if
// a UILayoutManager is there. Otherwise the text keeps the size it was made with.
void UiKit::followTypeScale(ui::Text* text, TextStyle style) {
    Node* root = &text->node();
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    if (root->getComponent<UILayoutManager>() == nullptr) {
        return;
    }
    auto* rule = text->node().addComponent<UILayoutRule>();
    // Captures only the style and looks the text up on the node it receives, so the rule holds no
    // pointer to one particular text.
    rule->apply = [style](Node& n, const CanvasLayout& layout) {
        if (auto* t = n.getComponent<ui::Text>()) {
            t->fontSize = forLayout(layout).size(style);
        }
    };
    rule->Apply();
}

float UiKit::size(TextStyle style) const {
    switch (style) {
    case TextStyle::Title:
        return type.title;
    case TextStyle::Heading:
        return type.heading;
    case TextStyle::Body:
        return type.body;
    case TextStyle::Label:
        return type.label;
    case TextStyle::Caption:
        return type.caption;
    }
    // A style not handled above falls back to the body size.
    return type.body;
}

// One point is both anchor and pivot: with {0, 1} and pos {24, -28}, the top left corner lies 24
// right of and 28 below the parent's.
ui::RectTransform* UiKit::box(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node* n = Node::create(name, parent);
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

ui::RectTransform* UiKit::fill(Node* parent, const std::string& name, float left, float bottom, float right,
                               float top) {
    Node* n = Node::create(name, parent);
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->stretch(left, bottom, right, top);
    return rt;
}

// A radius of 0 leaves a plain rectangle with no sprite.
ui::Image* UiKit::paint(ui::RectTransform* rt, Color color, float radius) {
    auto* img = rt->node().addComponent<ui::Image>();
    img->color = color;
    if (radius > 0.0f) {
        img->sprite = look::rounded(radius);
        img->type = ui::ImageType::Sliced;
    }
    return img;
}

// Keeps a shadow in step with its panel. The shadow is looked up under the same parent as the
// panel's name plus "Shadow", so renaming either node breaks the link; without a shadow only the
// panel changes.
void UiKit::setBox(ui::RectTransform* rt, Vec2 pos, Vec2 size) {
    ui::RectTransform* shadowRect = nullptr;
    if (Node* parent = rt->node().parent()) {
        if (Node* n = parent->find(rt->node().name + "Shadow")) {
            shadowRect = n->getComponent<ui::RectTransform>();
        }
    }
    if (shadowRect != nullptr) {
        // The differences have to be taken before the panel is changed. With a blur of 6 the
        // shadow is 24 wider, so a panel going from 200 to 260 takes its shadow from 224 to 284.
        Vec2 dPos = shadowRect->anchoredPosition() - rt->anchoredPosition();
        Vec2 dSize = shadowRect->sizeDelta() - rt->sizeDelta();
        shadowRect->setSizeDelta(size + dSize);
        shadowRect->setAnchoredPosition(pos + dPos);
    }
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
}

// The label stays 32 narrower than the button, as when it was made. An icon button has no "Label"
// child, so only its box changes.
void UiKit::setButtonWidth(ui::Button* button, float width) {
    auto* rt = button->node().getComponent<ui::RectTransform>();
    setBox(rt, rt->anchoredPosition(), {width, rt->sizeDelta().y});
    if (Node* label = button->node().find("Label")) {
        auto* lr = label->getComponent<ui::RectTransform>();
        lr->setSizeDelta({width - 32.0f, lr->sizeDelta().y});
    }
}

ui::Image* UiKit::shadow(ui::RectTransform* panel, float radius, float blur) {
    Node* parent = panel->node().parent();
    Node* n = Node::create(panel->node().name + "Shadow", parent);
    // Taking the panel's own index puts the shadow just before it, and so behind it.
    n->setSiblingIndex(panel->node().siblingIndex());
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->setAnchors(panel->anchorMin(), panel->anchorMax());
    rt->setPivot(panel->pivot());
    // The shadow reaches outer beyond each edge: a blur of 6 gives 12, so 24 more in each
    // direction. For a panel with pivot {0, 1} the position below moves by (-12, +12) to keep the
    // centre, then down by 2.1.
    float outer = blur * 2.0f;
    rt->setSizeDelta(panel->sizeDelta() + Vec2(outer * 2.0f));
    // The same centre (the shadow is larger about it), and a little lower: light falls from above.
    rt->setAnchoredPosition(panel->anchoredPosition() - (Vec2(0.5f) - panel->pivot()) * outer * 2.0f +
                            Vec2(0.0f, -blur * 0.35f));
    auto* img = n->addComponent<ui::Image>();
    img->sprite = look::softShadow(radius, blur);
    img->type = ui::ImageType::Sliced;
    img->color = look::SHADOW;
    // The shadow is larger than the panel and would otherwise catch clicks beside it.
    img->raycastTarget = false;
    return img;
}

// The shadow ends up next to the card, not inside it, so hiding the card's node alone leaves the
// shadow visible.
ui::RectTransform* UiKit::card(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    ui::RectTransform* rt = box(parent, name, anchor, pos, size);
    paint(rt, look::WHITE, look::CORNER);
    shadow(rt, look::CORNER);
    return rt;
}

ui::Text* UiKit::text(Node* parent, const std::string& name, const std::string& content, TextStyle style,
                      Vec2 anchor, Vec2 pos, Vec2 size, ui::TextAnchor align, Color color) const {
    auto* t = box(parent, name, anchor, pos, size)->node().addComponent<ui::Text>();
    t->text = content;
    // this-> is needed because the parameter size hides the method of the same name.
    t->fontSize = this->size(style);
    t->fontWeight = style == TextStyle::Title || style == TextStyle::Heading ? ui::FontWeight::Bold
                                                                             : ui::FontWeight::Regular;
    t->alignment = align;
    t->color = color;
    // Only body text wraps; the other styles stay on one line and need a box wide enough.
    t->wrap = style == TextStyle::Body;
    t->lineSpacing = style == TextStyle::Body ? 1.15f : 1.0f;
    followTypeScale(t, style);
    return t;
}

void UiKit::tintStates(ui::Selectable& control) {
    control.normalColor = {1.0f, 1.0f, 1.0f, 1.0f};
    control.highlightedColor = {0.95f, 0.95f, 0.95f, 1.0f};
    control.pressedColor = {0.88f, 0.88f, 0.88f, 1.0f}; // 12 % darker
    control.disabledColor = {1.0f, 1.0f, 1.0f, 0.4f};
}

namespace {

// target is the image that takes the state tints. The press scaling acts on rt and so on
// everything inside the button, but not on a shadow, which is a sibling.
ui::Button* makeButton(ui::RectTransform* rt, ui::Image* target) {
    auto* button = rt->node().addComponent<ui::Button>();
    button->targetGraphic = target;
    UiKit::tintStates(*button);
    rt->node().addComponent<PressFeedback>()->control = button;
    return button;
}

} // namespace

ui::Button* UiKit::primaryButton(Node* parent, const std::string& name, const std::string& label, Vec2 anchor,
                                 Vec2 pos, float width) const {
    ui::RectTransform* rt = box(parent, name, anchor, pos, {width, BUTTON_HEIGHT});
    ui::Image* fillImage = paint(rt, look::PRIMARY, BUTTON_HEIGHT * 0.5f);
    shadow(rt, BUTTON_HEIGHT * 0.5f, 6.0f)->color = look::PRIMARY * Color(1, 1, 1, 0.35f);
    // Dark text on the primary colour: white on it would not be legible enough (2.5:1).
    auto* t = text(&rt->node(), "Label", label, TextStyle::Label, {0.5f, 0.5f}, {0, 0},
                   {width - 32.0f, 40.0f}, ui::TextAnchor::MiddleCenter, look::SECONDARY);
    // text() gives the Label style a regular weight, so bold has to be set afterwards.
    t->fontWeight = ui::FontWeight::Bold;
    return makeButton(rt, fillImage);
}

ui::Button* UiKit::secondaryButton(Node* parent, const std::string& name, const std::string& label,
                                   Vec2 anchor, Vec2 pos, float width) const {
    ui::RectTransform* rt = box(parent, name, anchor, pos, {width, BUTTON_HEIGHT});
    paint(rt, look::SECONDARY * Color(1, 1, 1, 0.55f), BUTTON_HEIGHT * 0.5f); // the 1-unit border
    // The border is what remains visible of the outer shape around a white face inset by 1 unit.
    // The face's radius is 1 less too, 23 against 24, so the border is equally wide round the
    // ends.
    ui::RectTransform* inner = fill(&rt->node(), "Fill", 1, 1, 1, 1);
    ui::Image* face = paint(inner, look::WHITE, BUTTON_HEIGHT * 0.5f - 1.0f);
    face->raycastTarget = false;
    text(&rt->node(), "Label", label, TextStyle::Label, {0.5f, 0.5f}, {0, 0}, {width - 32.0f, 40.0f},
         ui::TextAnchor::MiddleCenter, look::SECONDARY);
    return makeButton(rt, face);
}

ui::Button* UiKit::iconButton(Node* parent, const std::string& name, look::Icon glyph, Vec2 anchor, Vec2 pos,
                              bool plate, Color color) const {
    ui::RectTransform* rt = box(parent, name, anchor, pos, {look::TOUCH, look::TOUCH});
    // The whole target takes the pointer, also where the plate is not drawn.
    ui::Image* target = rt->node().addComponent<ui::Image>();
    target->sprite = engine::ui::Sprite::circle();
    target->color = plate ? look::SURFACE : Color(1.0f, 1.0f, 1.0f, 0.0f);
    if (plate) {
        shadow(rt, look::TOUCH * 0.5f, 6.0f);
    }
    ui::RectTransform* g = box(&rt->node(), "Glyph", {0.5f, 0.5f}, {0, 0}, {24.0f, 24.0f});
    auto* img = g->node().addComponent<ui::Image>();
    img->sprite = look::icon(glyph);
    img->color = color;
    img->raycastTarget = false;
    // A bare glyph shows its press on the glyph, a plated one on the plate.
    return makeButton(rt, plate ? target : img);
}

// The header starts at 60, past the icon, and ends 24 before the right edge. The message gets what
// is left between 72 units at the top and 88 at the bottom: 80 on a card 240 high. The height must
// therefore exceed 160.
UiKit::AlertCard UiKit::alertCard(Node* parent, float width, float height, const std::string& header) const {
    AlertCard a;
    a.card = card(parent, "Card", {0.5f, 0.5f}, {0, 0}, {width, height});
    ui::RectTransform* glyph = box(&a.card->node(), "Glyph", {0, 1}, {24, -28}, {24, 24});
    auto* img = glyph->node().addComponent<ui::Image>();
    img->sprite = look::icon(look::Icon::Alert);
    img->color = look::ERROR;
    img->raycastTarget = false;
    a.header = text(&a.card->node(), "Header", header, TextStyle::Heading, {0, 1}, {60, -20},
                    {width - 84, 40}, ui::TextAnchor::MiddleLeft, look::ERROR);
    a.message = text(&a.card->node(), "Message", "", TextStyle::Body, {0, 1}, {24, -72},
                     {width - 48, height - 72 - 88}, ui::TextAnchor::UpperLeft);
    return a;
}

UILoading* UiKit::spinner(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, float diameter,
                          Node* owner) const {
    ui::RectTransform* rt = box(parent, name, anchor, pos, {diameter, diameter});
    // The component can sit on another node, the owner, while the rings stay under rt. They get a
    // holder of their own, so switching off loadingObject does not switch off the node that runs
    // the component.
    auto* loading = (owner != nullptr ? owner : &rt->node())->addComponent<UILoading>();
    loading->rotationSpeed = 120.0f;
    Node* holder = &fill(&rt->node(), "Rings")->node();
    for (int i = 0; i < 2; ++i) {
        float d = i == 0 ? diameter : diameter * 0.62f;
        ui::RectTransform* ring = box(holder, i == 0 ? "Outer" : "Inner", {0.5f, 0.5f}, {0, 0}, {d, d});
        auto* img = ring->node().addComponent<ui::Image>();
        img->sprite = engine::ui::Sprite::ring();
        img->type = ui::ImageType::Filled;
        img->setFillAmount(i == 0 ? 0.7f : 0.45f);
        img->color = i == 0 ? look::PRIMARY : look::SECONDARY * Color(1, 1, 1, 0.6f);
        img->raycastTarget = false;
        loading->rotatingObjects.push_back(&ring->node());
    }
    loading->loadingObject = holder;
    return loading;
}

void PressFeedback::update() {
    if (control == nullptr) {
        return;
    }
    // Moves the scale at a steady rate that covers the whole way in time seconds: with
    // pressedScale 0.96, time 0.1 and a frame of 0.02 the step is 0.008, five frames in all. It
    // uses unscaled time, so it also works while game time is stopped. min and max prevent
    // overshooting, and the floor of 1e-3 avoids dividing by zero. pressedScale must be below 1
    // for the step to be positive.
    float target = control->isPressed() ? pressedScale : 1.0f;
    float s = transform().localScale().x;
    float step = (1.0f - pressedScale) * engine::Time::unscaledDeltaTime() / std::max(time, 1e-3f);
    s = s < target ? std::min(s + step, target) : std::max(s - step, target);
    transform().setLocalScale(engine::Vec3(s, s, 1.0f));
}

// After cloning, control has to point to the clone's own button, or the copy would react to
// presses on the original.
void PressFeedback::remapReferences(const engine::CloneMap& map) {
    map.remap(control);
}

} // namespace app
