// The product list modal and its dimmed backdrop, with the two gradients over the product view. The card
// holds the title and the close button, the search box with its drop-down of matching names, and the grid
// of every product (only its visible rows have buttons).
//
//   +--------------------------------------------------------------+
//   |   +------------------------------------------------------+   |
//   |   | All products                                     (x) |   |  header, 64
//   |   | [(o) Search products                               ] |   |  search box, 48
//   |   |     [ SeaTrack 60          ]  the drop-down          |   |
//   |   | [pic ] [pic ] [pic ] [pic ] [pic ]                   |   |  the grid: 5 columns on a tablet
//   |   | name   name   name   name   name                     |   |  in landscape, 3 upright, 2 on a
//   |   +------------------------------------------------------+   |  phone
//   +--------------------------------------------------------------+

#include "app/browsing/UIDropdownElementHelper.h"
#include "app/browsing/UIModalProductSelector.h"
#include "app/browsing/UIProductModalView.h"
#include "app/browsing/UIScrollableResults.h"
#include "app/browsing/UISearchField.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/GenericUIScreen.h"
#include "app/screens/UIManager.h"
#include "app/theme/GridSizeChanger.h"
#include "app/theme/HeightAdjuster.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float HEADER = 64.0f;
constexpr float SEARCH = 48.0f;
constexpr float GAP = 8.0f;
constexpr float ROW = 44.0f;
constexpr int DROPDOWN_ROWS = 5;
// A light cell on the white card, so that pictures on white read as cards of their own.
const engine::Color CELL = engine::math::rgba8(0xF2, 0xF4, 0xF6);

void closeModal() {
    if (UIManager* hub = UIManager::Instance) {
        hub->CloseProductSelectionView(false);
    }
}

// The product view's top and bottom edges darken a little while the modal is open.
Node* gradient(MainScreens& s, const char* name, bool top) {
    ui::RectTransform* rt = UiKit::box(s.canvas, name, {0.5f, top ? 1.0f : 0.0f}, {0, 0}, {0, 160});
    rt->setAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
    auto* img = rt->node().addComponent<ui::Image>();
    img->sprite = look::verticalFade();
    img->color = engine::Color(0.08f, 0.1f, 0.12f, 0.25f);
    img->raycastTarget = false;
    if (!top) {
        rt->transform().setLocalScale({1, -1, 1});
    }
    rt->node().setActive(false);
    return &rt->node();
}

UIScreen* backdrop(MainScreens& s) {
    ui::RectTransform* rt = UiKit::fill(s.canvas, "ProductModalBackground");
    rt->node().addComponent<ui::CanvasGroup>();
    ui::Image* scrim = UiKit::paint(rt, look::SCRIM);
    auto* close = rt->node().addComponent<ui::Button>();
    close->targetGraphic = scrim;
    close->OnClick.bind(closeModal);
    rt->node().addComponent<ui::Modal>();
    auto* screen = rt->node().addComponent<GenericUIScreen>();
    rt->node().setActive(false);
    return screen;
}

// A rectangle along the top of its parent, inset at the sides, top units down, height high.
ui::RectTransform* topRow(Node* parent, const std::string& name, float top, float height) {
    ui::RectTransform* rt = UiKit::box(parent, name, {0.5f, 1}, {0, -top}, {0, height});
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    return rt;
}

// One grid cell: the picture in the upper part, the name under it, a note while it is unavailable.
Node* productButtonTemplate(const UiKit& kit, Node* holder) {
    ui::RectTransform* rt = UiKit::box(holder, "ProductButton", {0, 1}, {0, 0}, {160, 180});
    ui::Image* face = UiKit::paint(rt, CELL, look::CORNER);
    auto* button = rt->node().addComponent<ui::Button>();
    button->targetGraphic = face;
    UiKit::tintStates(*button);
    rt->node().addComponent<PressFeedback>()->control = button;
    auto* selector = rt->node().addComponent<UIModalProductSelector>();

    ui::RectTransform* frame = topRow(&rt->node(), "PictureFrame", GAP, 100);
    frame->setSizeDelta({-2 * GAP, 100});
    ui::RectTransform* picture = UiKit::box(&frame->node(), "Picture", {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* image = picture->node().addComponent<ui::RawImage>();
    image->raycastTarget = false;
    selector->image = image;

    ui::RectTransform* note = UiKit::box(&frame->node(), "Offline", {1, 1}, {0, 0}, {76, 24});
    UiKit::paint(note, look::SECONDARY, 12)->raycastTarget = false;
    kit.text(&note->node(), "Text", "Offline", TextStyle::Caption, {0.5f, 0.5f}, {0, 0}, {68, 20},
             ui::TextAnchor::MiddleCenter, look::ON_DARK)
        ->raycastTarget = false;
    note->node().setActive(false);
    selector->offlineNote = &note->node();

    // Two lines: the end of a long name is often what tells two products apart ("... Ku-Ka").
    ui::RectTransform* nameRect = UiKit::box(&rt->node(), "Name", {0.5f, 0}, {0, GAP}, {0, 44});
    nameRect->setAnchors({0, 0}, {1, 0});
    nameRect->setPivot({0.5f, 0});
    nameRect->setSizeDelta({-2 * GAP, 44});
    auto* name = nameRect->node().addComponent<ui::Text>();
    name->fontSize = kit.size(TextStyle::Label);
    name->fontWeight = ui::FontWeight::Bold;
    name->alignment = ui::TextAnchor::MiddleCenter;
    name->color = look::TEXT;
    name->wrap = true;
    name->raycastTarget = false;
    selector->productText = name;
    return &rt->node();
}

// One row of the drop-down: the name, lighter while pressed.
Node* dropdownRowTemplate(const UiKit& kit, Node* holder) {
    ui::RectTransform* rt = topRow(holder, "DropdownRow", 0, ROW);
    ui::Image* face = UiKit::paint(rt, look::WHITE);
    auto* button = rt->node().addComponent<ui::Button>();
    button->targetGraphic = face;
    UiKit::tintStates(*button);
    ui::RectTransform* glyph = UiKit::box(&rt->node(), "Glyph", {0, 0.5f}, {16, 0}, {20, 20});
    auto* img = glyph->node().addComponent<ui::Image>();
    img->sprite = look::icon(look::Icon::Search);
    img->color = look::MUTED;
    img->raycastTarget = false;
    auto* t = UiKit::fill(&rt->node(), "Name", 48, 0, 16, 0)->node().addComponent<ui::Text>();
    t->fontSize = kit.size(TextStyle::Body);
    t->alignment = ui::TextAnchor::MiddleLeft;
    t->color = look::TEXT;
    t->wrap = false;
    t->raycastTarget = false;
    auto* row = rt->node().addComponent<UIDropdownElementHelper>();
    row->btn = button;
    row->txfProductName = t;
    return &rt->node();
}

// The search box: a pill with a border that takes the accent while focused.
UISearchField* searchBox(const UiKit& kit, Node* card, UIProductModalView* view) {
    ui::RectTransform* rt = topRow(card, "Search", HEADER, SEARCH);
    ui::Image* border = UiKit::paint(rt, engine::Color(0, 0, 0, 0.2f), SEARCH * 0.5f);
    ui::RectTransform* inner = UiKit::fill(&rt->node(), "Fill", 1.5f, 1.5f, 1.5f, 1.5f);
    UiKit::paint(inner, look::WHITE, SEARCH * 0.5f - 1.5f)->raycastTarget = false;
    ui::RectTransform* glyph = UiKit::box(&rt->node(), "Glyph", {0, 0.5f}, {16, 0}, {24, 24});
    auto* img = glyph->node().addComponent<ui::Image>();
    img->sprite = look::icon(look::Icon::Search);
    img->color = look::MUTED;
    img->raycastTarget = false;
    auto* text = UiKit::fill(&rt->node(), "Text", 52, 0, 20, 0)->node().addComponent<ui::Text>();
    text->fontSize = kit.size(TextStyle::Body);
    text->alignment = ui::TextAnchor::MiddleLeft;
    text->color = look::TEXT;
    text->wrap = false;
    text->raycastTarget = false;
    auto* hint = UiKit::fill(&rt->node(), "Placeholder", 52, 0, 20, 0)->node().addComponent<ui::Text>();
    hint->text = "Search products";
    hint->fontSize = kit.size(TextStyle::Body);
    hint->alignment = ui::TextAnchor::MiddleLeft;
    hint->color = look::MUTED;
    hint->wrap = false;
    hint->raycastTarget = false;
    auto* input = rt->node().addComponent<ui::InputField>();
    input->targetGraphic = border;
    input->textComponent = text;
    input->placeholder = &hint->node();
    auto* field = rt->node().addComponent<UISearchField>();
    field->searchBorder = border;
    field->baseColor = border->color;
    field->focusedColor = look::PRIMARY;
    field->modalView = view;
    view->inputField = input;
    view->searchField = field;
    UiKit::onLayout(&rt->node(), [text, hint](const UiKit& k) {
        text->fontSize = k.size(TextStyle::Body);
        hint->fontSize = k.size(TextStyle::Body);
    });
    return field;
}

// Under the search box, over the grid: at most five rows, shrunk to fewer results.
void dropdown(Node* card, UIProductModalView* view, UISearchField* field) {
    ui::RectTransform* rt = topRow(card, "Dropdown", HEADER + SEARCH + 4, ROW * DROPDOWN_ROWS + 2);
    ui::RectTransform* panel = UiKit::fill(&rt->node(), "Panel");
    UiKit::paint(panel, look::WHITE, look::CORNER);
    UiKit::shadow(panel, look::CORNER);
    ui::RectTransform* area = UiKit::fill(&panel->node(), "Results", 0, 1, 0, 1);
    area->node().addComponent<ui::Image>()->color = engine::Color(1, 1, 1, 0.0f);
    area->node().addComponent<ui::RectMask>();
    auto* scroll = area->node().addComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    ui::RectTransform* list = topRow(&area->node(), "List", 0, 0);
    scroll->content = list;
    view->dropdownContentParent = list;

    ui::RectTransform* track = UiKit::box(&area->node(), "Scrollbar", {1, 0.5f}, {-4, 0}, {4, 0});
    track->setAnchors({1, 0}, {1, 1});
    track->setPivot({1, 0.5f});
    track->setSizeDelta({4, -8});
    ui::RectTransform* thumb = topRow(&track->node(), "Thumb", 0, 40);
    UiKit::paint(thumb, look::SECONDARY * engine::Color(1, 1, 1, 0.4f), 2)->raycastTarget = false;
    auto* results = area->node().addComponent<UIScrollableResults>();
    results->view = view;
    results->scroll = scroll;
    results->scrollbar = &track->node();
    results->thumb = thumb;

    auto* height = rt->node().addComponent<HeightAdjuster>();
    height->target = list;
    field->dropdown = &rt->node();
    rt->node().setActive(false);
}

// The grid in a vertical scroll view below the search box.
void productGrid(const UiKit& kit, Node* card, UIProductModalView* view) {
    ui::RectTransform* area = UiKit::fill(card, "Grid", GAP, GAP, GAP, HEADER + SEARCH + GAP);
    area->node().addComponent<ui::Image>()->color = engine::Color(1, 1, 1, 0.0f);
    area->node().addComponent<ui::RectMask>();
    auto* scroll = area->node().addComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    ui::RectTransform* content = topRow(&area->node(), "Content", 0, 0);
    auto* grid = content->node().addComponent<ui::GridLayoutGroup>();
    grid->spacing = {GAP, GAP};
    grid->padding = {GAP, GAP, GAP, GAP};
    grid->constraint = ui::GridConstraint::FixedColumnCount;
    content->node().addComponent<GridSizeChanger>()->heightRelation = 1.12f;
    scroll->content = content;
    view->contentList = content;
    view->scrollRect = scroll;

    ui::Text* none = kit.text(&area->node(), "NoResults", "No product matches the search", TextStyle::Body,
                              {0.5f, 1}, {0, -48}, {0, 40}, ui::TextAnchor::MiddleCenter, look::MUTED);
    auto* noneRect = none->getComponent<ui::RectTransform>();
    noneRect->setAnchors({0, 1}, {1, 1});
    noneRect->setSizeDelta({-32, 40});
    none->node().setActive(false);
    view->noResults = &none->node();
}

} // namespace

void buildProductModal(MainScreens& s) {
    const UiKit& kit = s.kit;
    s.hub->productViewTopGradient = gradient(s, "ProductViewTopGradient", true);
    s.hub->productViewBottomGradient = gradient(s, "ProductViewBottomGradient", false);
    s.hub->productModalBackground = backdrop(s);

    // A screen the size of the canvas, so that it scales about the middle; the card inside it.
    ui::RectTransform* rt = UiKit::fill(s.canvas, "ProductModal");
    rt->node().addComponent<ui::CanvasGroup>();
    ui::RectTransform* card = UiKit::card(&rt->node(), "Card", {0.5f, 0.5f}, {0, 0}, {880, 600});
    card->node().addComponent<ui::Modal>();
    ui::Text* title =
        kit.text(&card->node(), "Title", "All products", TextStyle::Heading, {0, 1}, {24, -12}, {400, 40});
    ui::Button* close = kit.iconButton(&card->node(), "Close", look::Icon::Close, {1, 1}, {-8, -8}, false);

    Node* holder = Node::create("Templates", &rt->node());
    holder->setActive(false);
    auto* view = rt->node().addComponent<UIProductModalView>();
    view->productButtonTemplate = productButtonTemplate(kit, holder);
    view->dropdownElementTemplate = dropdownRowTemplate(kit, holder);
    productGrid(kit, &card->node(), view);
    UISearchField* field = searchBox(kit, &card->node(), view);
    dropdown(&card->node(), view, field);
    close->OnClick.bind([view] { view->CloseWindow(); });
    s.productModal = view;

    // As large as the canvas allows: the full height less 96 above and below where there is room for it
    // (a phone upright, a tall window), a margin on short screens (a phone on its side), at most 880 wide.
    Node* shadow = card->node().parent()->find("CardShadow");
    auto* search = card->node().find("Search")->getComponent<ui::RectTransform>();
    auto* drop = card->node().find("Dropdown")->getComponent<ui::RectTransform>();
    auto* gridArea = card->node().find("Grid")->getComponent<ui::RectTransform>();
    UiKit::onLayout(&card->node(), [card, title, shadow, search, drop, gridArea](const UiKit& k) {
        float inset = k.canvasSize.y >= 900.0f ? 96.0f : k.margin;
        float maxHeight = k.narrow ? k.canvasSize.y : (k.canvasSize.x >= k.canvasSize.y ? 640.0f : 880.0f);
        Vec2 size{std::min(k.canvasSize.x - 2.0f * k.margin, 880.0f),
                  std::min(k.canvasSize.y - 2.0f * inset, maxHeight)};
        card->setSizeDelta(size);
        if (shadow != nullptr) {
            shadow->getComponent<ui::RectTransform>()->setSizeDelta(size + Vec2(48.0f));
        }
        title->fontSize = k.size(TextStyle::Heading);
        auto* titleRect = title->getComponent<ui::RectTransform>();
        titleRect->setSizeDelta({size.x - 96.0f, 40});
        titleRect->setAnchoredPosition({k.margin, -12});
        // The search box and its drop-down at the card's margins, the grid's cells a little inside them.
        search->setSizeDelta({-2.0f * k.margin, SEARCH});
        drop->setSizeDelta({-2.0f * k.margin, drop->sizeDelta().y});
        gridArea->setOffsetMin({k.margin - GAP, GAP});
        gridArea->setOffsetMax({GAP - k.margin, -(HEADER + SEARCH + GAP)});
    });
    rt->node().setActive(false);
}

} // namespace app
