// The product list modal and its dimmed backdrop, with the two gradients over the product view. The list
// itself (the grid and the search) comes with the product lists; until then the modal is its frame: a
// title and a close button.
//
//   +--------------------------------------------------------------+
//   |   +------------------------------------------------------+   |
//   |   | All products                                     (x) |   |  a card over the backdrop
//   |   |                                                      |   |
//   |   +------------------------------------------------------+   |
//   +--------------------------------------------------------------+

#include "app/scenes/MainScreens.h"
#include "app/screens/GenericUIScreen.h"
#include "app/screens/UIManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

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

} // namespace

void buildProductModal(MainScreens& s) {
    const UiKit& kit = s.kit;
    s.hub->productViewTopGradient = gradient(s, "ProductViewTopGradient", true);
    s.hub->productViewBottomGradient = gradient(s, "ProductViewBottomGradient", false);
    s.hub->productModalBackground = backdrop(s);

    // A screen the size of the canvas, so that it scales about the middle; the card inside it.
    ui::RectTransform* rt = UiKit::fill(s.canvas, "ProductModal");
    rt->node().addComponent<ui::CanvasGroup>();
    // On a phone the list takes the screen's height; elsewhere a card of a readable size.
    float height = kit.canvasSize.y - 2.0f * 96.0f;
    Vec2 size{std::min(kit.canvasSize.x - 2.0f * kit.margin, 880.0f),
              kit.narrow ? height : std::min(height, 600.0f)};
    ui::RectTransform* card = UiKit::card(&rt->node(), "Card", {0.5f, 0.5f}, {0, 0}, size);
    card->node().addComponent<ui::Modal>();
    kit.text(&card->node(), "Title", "All products", TextStyle::Heading, {0, 1}, {look::PADDING + 8, -20},
             {size.x - 120, 40});
    ui::Button* close = kit.iconButton(&card->node(), "Close", look::Icon::Close, {1, 1}, {-16, -16}, false);
    close->OnClick.bind(closeModal);
    // Where the product grid and the search come.
    UiKit::fill(&card->node(), "Content", look::PADDING, look::PADDING, look::PADDING, 80);
    s.productModal = rt->node().addComponent<GenericUIScreen>();
    rt->node().setActive(false);
}

} // namespace app
