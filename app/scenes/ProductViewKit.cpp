#include "app/scenes/ProductViewKit.h"

#include "app/theme/SliderValueColorChange.h"
#include "app/widgets/SnapSlider.h"
#include "app/widgets/SwitchTap.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {
constexpr float TRACK_W = 44.0f;
constexpr float TRACK_H = 24.0f;
constexpr float KNOB = 20.0f;
// The switch's grey when off: the secondary colour at 40 %.
const Color OFF_TRACK = look::SECONDARY * Color(1, 1, 1, 0.4f);
} // namespace

SnapSlider* ProductViewKit::pillSwitch(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos) const {
    // The target is larger than the pill: a finger needs 48 units.
    ui::RectTransform* target = UiKit::box(parent, name, anchor, pos, {56, 48});
    auto* hit = target->node().addComponent<ui::Image>();
    hit->color = Color(1, 1, 1, 0);
    auto* slider = target->node().addComponent<ui::Slider>();
    ui::RectTransform* track = UiKit::box(&target->node(), "Track", {0.5f, 0.5f}, {0, 0}, {TRACK_W, TRACK_H});
    ui::Image* trackImage = UiKit::paint(track, OFF_TRACK, TRACK_H * 0.5f);
    trackImage->raycastTarget = false;
    // The tint connects to its slider and the palette as it awakens: its fields are set first.
    track->node().setActive(false);
    auto* tint = track->node().addComponent<SliderValueColorChange>();
    tint->slider = slider;
    tint->ZeroColor = OFF_TRACK;
    tint->OneColor = look::PRIMARY;
    tint->useColorReference = true;
    track->node().setActive(true);
    // The knob travels inside the track, half a knob and a margin in from each end.
    ui::RectTransform* area = UiKit::fill(&track->node(), "HandleArea", TRACK_H * 0.5f, 0, TRACK_H * 0.5f, 0);
    ui::RectTransform* knob = UiKit::box(&area->node(), "Knob", {0, 0.5f}, {0, 0}, {KNOB, KNOB});
    knob->setPivot({0.5f, 0.5f});
    // The shadow goes with the knob: both are children of the part the slider moves.
    ui::RectTransform* face = UiKit::fill(&knob->node(), "Face");
    UiKit::shadow(face, KNOB * 0.5f, 3.0f)->color = Color(0, 0, 0, 0.18f);
    auto* knobImage = face->node().addComponent<ui::Image>();
    knobImage->sprite = ui::Sprite::circle();
    knobImage->color = look::WHITE;
    knobImage->raycastTarget = false;
    slider->handleRect = knob;
    auto* snap = target->node().addComponent<SnapSlider>();
    snap->slider = slider;
    // A finger's tap takes longer than a mouse click; a drag still lands on the nearer end.
    snap->clickTime = 0.3f;
    return snap;
}

SwitchRow ProductViewKit::switchRow(Node* parent, const std::string& name, const std::string& title,
                                    const std::string& key) const {
    ui::RectTransform* row = stackItem(parent, name, ROW);
    SwitchRow out;
    out.row = &row->node();
    out.snap = pillSwitch(out.row, "Switch", {1, 0.5f}, {-8, 0});
    const float keyRoom = keyCaps && !key.empty() ? 36.0f : 0.0f;
    // The title is a target too: it flips the switch.
    ui::RectTransform* titleRect = UiKit::box(out.row, "Title", {0, 0.5f}, {0, 0}, {0, 48});
    titleRect->setAnchors({0, 0.5f}, {1, 0.5f});
    titleRect->setSizeDelta({-(64.0f + keyRoom), 48});
    titleRect->setPivot({0, 0.5f});
    titleRect->setAnchoredPosition({0, 0});
    titleRect->node().addComponent<ui::Image>()->color = Color(1, 1, 1, 0);
    titleRect->node().addComponent<SwitchTap>()->target = out.snap;
    out.title = kit.text(&titleRect->node(), "Text", title, TextStyle::Label, {0, 0.5f}, {16, 0}, {0, 40});
    if (auto* rt = out.title->getComponent<ui::RectTransform>()) {
        rt->setAnchors({0, 0.5f}, {1, 0.5f});
        rt->setSizeDelta({-16, 40});
        rt->setPivot({0, 0.5f});
        rt->setAnchoredPosition({16, 0});
    }
    if (keyRoom > 0.0f) {
        keyCap(out.row, key, {1, 0.5f}, {-68, 0});
    }
    return out;
}

ui::Text* ProductViewKit::sectionTitle(Node* parent, const std::string& name,
                                       const std::string& title) const {
    ui::RectTransform* item = stackItem(parent, name, SECTION_TITLE);
    ui::Text* t = kit.text(&item->node(), "Text", title, TextStyle::Caption, {0, 0}, {16, 4}, {0, 20},
                           ui::TextAnchor::LowerLeft, look::MUTED);
    t->fontWeight = ui::FontWeight::Bold;
    if (auto* rt = t->getComponent<ui::RectTransform>()) {
        rt->setAnchors({0, 0}, {1, 0});
        rt->setSizeDelta({-32, 20});
    }
    return t;
}

StepSlider ProductViewKit::stepSlider(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                                      float knobWidth) const {
    StepSlider out;
    out.rect = UiKit::box(parent, name, anchor, pos, size);
    auto* hit = out.rect->node().addComponent<ui::Image>();
    hit->sprite = look::rounded(size.y * 0.5f);
    hit->type = ui::ImageType::Sliced;
    hit->color = look::SECONDARY * Color(1, 1, 1, 0.1f);
    out.slider = out.rect->node().addComponent<ui::Slider>();
    out.slider->setWholeNumbers(true);
    out.handleArea = UiKit::fill(&out.rect->node(), "HandleArea", knobWidth * 0.5f, 0, knobWidth * 0.5f, 0);
    ui::RectTransform* knob =
        UiKit::box(&out.handleArea->node(), "Knob", {0, 0.5f}, {0, 0}, {knobWidth - 6.0f, size.y - 6.0f});
    knob->setPivot({0.5f, 0.5f});
    ui::RectTransform* face = UiKit::fill(&knob->node(), "Face");
    UiKit::shadow(face, (size.y - 6.0f) * 0.5f, 3.0f)->color = Color(0, 0, 0, 0.14f);
    ui::Image* knobImage = UiKit::paint(face, look::WHITE, (size.y - 6.0f) * 0.5f);
    knobImage->raycastTarget = false;
    out.slider->handleRect = knob;
    return out;
}

Node* ProductViewKit::disabler(Node* over) {
    ui::RectTransform* cover = UiKit::fill(over, "Disabler");
    auto* img = cover->node().addComponent<ui::Image>();
    img->color = look::WHITE * Color(1, 1, 1, 0.6f);
    return &cover->node();
}

ui::RectTransform* ProductViewKit::stackItem(Node* parent, const std::string& name, float height) {
    ui::RectTransform* rt = UiKit::box(parent, name, {0, 1}, {0, 0}, {0, height});
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    return rt;
}

ui::RectTransform* ProductViewKit::floatingCard(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                                                Vec2 size) const {
    ui::RectTransform* rt = UiKit::box(parent, name, anchor, pos, size);
    // The shadow and the face inside the card's node, so that hiding the card hides its shadow too.
    ui::RectTransform* face = UiKit::fill(&rt->node(), "Face");
    UiKit::paint(face, look::SURFACE, look::CORNER);
    UiKit::shadow(face, look::CORNER);
    return rt;
}

Node* ProductViewKit::keyCap(Node* parent, const std::string& key, Vec2 anchor, Vec2 pos) const {
    ui::RectTransform* cap = UiKit::box(parent, "Key", anchor, pos, {24, 22});
    ui::Image* plate = UiKit::paint(cap, look::SECONDARY * Color(1, 1, 1, 0.08f), 5);
    plate->raycastTarget = false;
    kit.text(&cap->node(), "Text", key, TextStyle::Caption, {0.5f, 0.5f}, {0, 0}, {24, 20},
             ui::TextAnchor::MiddleCenter, look::MUTED);
    return &cap->node();
}

} // namespace app
