#include "app/simulation/SkyInfoCard.h"

#include "app/simulation/SitePickerList.h"
#include "app/simulation/SkyPlacement.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <cctype>
#include <fmt/format.h>

namespace app {

namespace ui = engine::ui;
using engine::Node;
using engine::Vec2;

namespace {

// Canvas units; 13 and 11 are the app's phone sizes for a heading and a caption.
constexpr float PADDING = 12.0f;
constexpr float LINE = 18.0f;
constexpr float NOTE = 30.0f;
const engine::Color TEXT = engine::math::rgba8(50, 50, 50);
const engine::Color MUTED = engine::math::rgba8(50, 50, 50, 170);
const engine::Color WARNING = engine::math::rgba8(198, 40, 40);

ui::Text* line(Node& parent, const char* name, float top, float height, float size, bool bold,
               engine::Color color, bool wrap) {
    Node* n = Node::create(name, &parent);
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rt->setPivot({0.0f, 1.0f});
    rt->setSizeDelta({-2.0f * PADDING, height});
    rt->setAnchoredPosition({PADDING, -top});
    auto* t = n->addComponent<ui::Text>();
    t->fontSize = size;
    t->fontWeight = bold ? ui::FontWeight::Bold : ui::FontWeight::Regular;
    t->alignment = ui::TextAnchor::UpperLeft;
    t->color = color;
    t->wrap = wrap;
    t->raycastTarget = false;
    return t;
}

// A site's message without its reminder of the format, which the card has no room for: what was wrong and
// which site holds instead.
std::string brief(const std::string& message) {
    const std::size_t reminder = message.find("; expected");
    if (reminder == std::string::npos) {
        return message;
    }
    const std::size_t last = message.rfind("; ");
    return message.substr(0, reminder) + (last > reminder ? message.substr(last) : std::string());
}

void set(ui::Text* t, const std::string& text) {
    if (t != nullptr && t->text != text) {
        t->text = text;
    }
}

} // namespace

SkyInfoCard* SkyInfoCard::build(Node& parent, float width, Vec2 position) {
    Node* n = Node::create("SkyInfoCard", &parent);
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt->setPivot({0.0f, 1.0f});
    rt->setSizeDelta({width, 2.0f * PADDING + 4.0f * LINE + NOTE});
    rt->setAnchoredPosition(position);
    auto* card = n->addComponent<SkyInfoCard>();
    card->background = n->addComponent<ui::Image>();
    card->background->sprite = ui::Sprite::roundedRect();
    card->background->type = ui::ImageType::Sliced;
    card->background->color = {1.0f, 1.0f, 1.0f, 0.94f};
    card->button = n->addComponent<ui::Button>();
    card->button->targetGraphic = card->background;
    card->button->OnClick.add(card, &SkyInfoCard::togglePicker);
    card->siteLine = line(*n, "Site", PADDING, LINE, 13.0f, true, TEXT, false);
    card->sourceLine = line(*n, "Source", PADDING + LINE, LINE, 11.0f, false, MUTED, false);
    card->satelliteLine = line(*n, "Satellite", PADDING + 2.0f * LINE, LINE, 13.0f, false, TEXT, false);
    card->lookLine = line(*n, "LookAngles", PADDING + 3.0f * LINE, LINE, 13.0f, false, TEXT, false);
    card->noteLine = line(*n, "Note", PADDING + 4.0f * LINE, NOTE, 11.0f, false, MUTED, true);
    return card;
}

void SkyInfoCard::remapReferences(const engine::CloneMap& map) {
    map.remap(picker);
    map.remap(background);
    map.remap(button);
    for (ui::Text** t : {&siteLine, &sourceLine, &satelliteLine, &lookLine, &noteLine}) {
        map.remap(*t);
    }
}

void SkyInfoCard::togglePicker() {
    if (picker != nullptr) {
        picker->open(!picker->isOpen());
    }
}

void SkyInfoCard::lateUpdate() {
    refresh();
}

void SkyInfoCard::refresh() {
    const SkyPlacement* placement = sky != nullptr ? sky : SkyPlacement::Instance.get();
    if (placement == nullptr) {
        set(siteLine, "No tracking simulation");
        set(sourceLine, "");
        set(satelliteLine, "");
        set(lookLine, "");
        set(noteLine, "");
        return;
    }
    const SiteSource& sites = placement->sites();
    set(siteLine, "Site " + sites.site().describe());
    set(sourceLine, "from: " + sites.sourceText());
    const auto aimed = placement->aimed();
    std::string why;
    if (!aimed) {
        set(satelliteLine, "No satellite aimed at");
        set(lookLine, "");
    } else {
        const bool visible = aimed->visibility == SatelliteVisibility::Visible;
        const bool reachable = aimed->visibility != SatelliteVisibility::NotReachable;
        set(satelliteLine, visible
                               ? aimed->name
                               : fmt::format("{}: not {}", aimed->name, reachable ? "visible" : "reachable"));
        set(lookLine, aimed->look.describe());
        if (!visible) {
            why = AntennaLimits::describe(aimed->visibility);
            if (aimed->visibility == SatelliteVisibility::BelowMinimumElevation) {
                why += fmt::format(" of {:g}°", placement->limits.minimumElevation);
            }
            why += " · ";
        }
    }
    // A site's problem stands out; otherwise the card says why a satellite cannot be aimed at, the heading
    // the placement assumes and how to change the site.
    const std::string& message = sites.message();
    if (noteLine != nullptr) {
        noteLine->color = message.empty() ? MUTED : WARNING;
    }
    const std::string heading = fmt::format("ship heading {:.0f}°", SkyPlacement::shipHeading());
    std::string note = why + heading + (picker != nullptr ? " · tap to pick a place" : "");
    note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    set(noteLine, !message.empty() ? brief(message) : note);
}

} // namespace app
