/*
 * Builds a panel of tappable rows and turns a tap into a change of the placement's picked site.
 * Rows follow the order of SitePlaces::all(), and a row's index is all that passes from button to
 * pick, which reads the list again. That order therefore has to be the same in both calls. The
 * index just past the places stands for the extra last row.
 */
#include "app/simulation/SitePickerList.h"

#include "app/simulation/SitePlaces.h"
#include "app/simulation/SkyPlacement.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace app {

namespace ui = engine::ui;
using engine::Node;
using engine::Vec2;

namespace {

// 32 units a row keeps a finger's tap on one place on a phone.
constexpr float ROW = 32.0f;
constexpr float PADDING = 6.0f;

} // namespace

SitePickerList* SitePickerList::build(Node& parent, float width, Vec2 position) {
    Node* n = Node::create("SitePicker", &parent);
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt->setPivot({0.0f, 1.0f});
    const auto places = SitePlaces::all();
    const float rows = static_cast<float>(places.size() + 1);
    // With 9 places there are 10 rows, so the height is 10 * 32 + 2 * 6 = 332.
    rt->setSizeDelta({width, rows * ROW + 2.0f * PADDING});
    rt->setAnchoredPosition(position);
    auto* back = n->addComponent<ui::Image>();
    back->sprite = ui::Sprite::roundedRect();
    back->type = ui::ImageType::Sliced;
    back->color = engine::math::rgba8(43, 54, 62, 240);
    auto* list = n->addComponent<SitePickerList>();
    for (std::size_t i = 0; i <= places.size(); ++i) {
        const bool last = i == places.size();
        Node* row = Node::create(last ? std::string("GivenSite") : std::string(places[i].name), n);
        auto* rowRect = row->addComponent<ui::RectTransform>();
        rowRect->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rowRect->setPivot({0.0f, 1.0f});
        // The anchors span the panel's width, so -12 insets the row by 6 on both sides; a height
        // of 30 leaves a gap of 2 between rows.
        rowRect->setSizeDelta({-2.0f * PADDING, ROW - 2.0f});
        rowRect->setAnchoredPosition({PADDING, -PADDING - static_cast<float>(i) * ROW});
        auto* fill = row->addComponent<ui::Image>();
        fill->color = {1.0f, 1.0f, 1.0f, 0.0f};
        auto* button = row->addComponent<ui::Button>();
        button->targetGraphic = fill;
        button->normalColor = {1.0f, 1.0f, 1.0f, 0.0f};
        button->highlightedColor = {1.0f, 1.0f, 1.0f, 0.12f};
        button->pressedColor = {1.0f, 1.0f, 1.0f, 0.25f};
        const int index = static_cast<int>(i);
        // The index is captured by value, as each button needs its own number after the loop has
        // ended.
        button->OnClick.add([list, index] { list->pick(index); });
        list->buttons.push_back(button);
        Node* label = Node::create("Label", row);
        label->addComponent<ui::RectTransform>()->stretch(10.0f, 0.0f, 6.0f, 0.0f);
        auto* t = label->addComponent<ui::Text>();
        t->text = last ? std::string("Site given at start") : std::string(places[i].name);
        t->fontSize = 14.0f;
        t->fontWeight = last ? ui::FontWeight::Bold : ui::FontWeight::Regular;
        t->alignment = ui::TextAnchor::MiddleLeft;
        t->color = {1.0f, 1.0f, 1.0f, 1.0f};
        t->wrap = false;
        t->raycastTarget = false;
    }
    n->setActive(false);
    return list;
}

// A negative index changes no site but still closes the list, as does a tap when there is no
// placement.
void SitePickerList::pick(int index) {
    SkyPlacement* placement = sky != nullptr ? sky : SkyPlacement::Instance.get();
    if (placement != nullptr && index >= 0) {
        const auto places = SitePlaces::all();
        if (static_cast<std::size_t>(index) < places.size()) {
            placement->sites().pick(places[static_cast<std::size_t>(index)].name);
        } else {
            // Removes only the picked site, which is how the last row gives way to the one from
            // the start.
            placement->sites().clear(SiteOrigin::Picked);
        }
    }
    open(false);
}

void SitePickerList::open(bool shown) {
    node().setActive(shown);
}

bool SitePickerList::isOpen() const {
    return node().activeSelf();
}

void SitePickerList::remapReferences(const engine::CloneMap& map) {
    map.remap(sky);
    map.remap(buttons);
}

} // namespace app
