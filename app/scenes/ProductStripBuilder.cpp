// The product view's name strip: along the bottom of the view, the list button and the names of the models
// the model manager knows, scrolled sideways when they do not fit; the shown one in bold and the primary
// colour. buildProductStrip() makes it under the product view's node it is given.
//
//   +------------------------------------------------------------------------+
//   | [#] |  Alpha    *Bravo*    Charlie    Delta    Echo    ...  (scrolls) > |
//   +------------------------------------------------------------------------+

#include "app/scenes/MainScreens.h"
#include "app/screens/UIProductSelectionController.h"
#include "app/widgets/UIProductSelector.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Node;
namespace ui = engine::ui;

namespace {

constexpr float STRIP = PRODUCT_STRIP_HEIGHT;
constexpr float NAME_WIDTH = 240.0f;

// One name: a flat button the width of a short product name; longer ones are cut at the button's edge.
Node* selectorTemplate(const UiKit& kit, Node* parent) {
    ui::RectTransform* rt = UiKit::box(parent, "SelectorTemplate", {0, 1}, {0, 0}, {NAME_WIDTH, STRIP - 16});
    auto* element = rt->node().addComponent<ui::LayoutElement>();
    element->preferredWidth = NAME_WIDTH;
    element->preferredHeight = STRIP - 16;
    ui::Image* face = UiKit::paint(rt, engine::Color(1, 1, 1, 0.0f), 12.0f);
    auto* button = rt->node().addComponent<ui::Button>();
    button->targetGraphic = face;
    UiKit::tintStates(*button);
    auto* selector = rt->node().addComponent<UIProductSelector>();
    selector->button = button;
    ui::RectTransform* picture = UiKit::box(&rt->node(), "Picture", {0, 0.5f}, {8, 0}, {32, 32});
    selector->image = picture->node().addComponent<ui::RawImage>();
    selector->image->raycastTarget = false;
    selector->productText = kit.text(&rt->node(), "Label", "", TextStyle::Label, {0, 0.5f}, {44, 0},
                                     {NAME_WIDTH - 52, STRIP - 16}, ui::TextAnchor::MiddleLeft);
    selector->productText->raycastTarget = false;
    rt->node().setActive(false);
    return &rt->node();
}

} // namespace

UIProductSelectionController* buildProductStrip(const UiKit& kit, Node* parent) {
    ui::RectTransform* rt = UiKit::box(parent, "ProductStrip", {0.5f, 0}, {0, 0}, {0, STRIP});
    rt->setAnchors({0, 0}, {1, 0});
    rt->setPivot({0.5f, 0});
    rt->setSizeDelta({0, STRIP});
    UiKit::paint(rt, look::SURFACE);
    auto* controller = rt->node().addComponent<UIProductSelectionController>();
    controller->rectTransform = rt;

    // The strip has one face: the names stand in the closed panel; the open one is the product list.
    ui::RectTransform* closed = UiKit::fill(&rt->node(), "Closed");
    controller->closedPanel = closed->node().addComponent<ui::CanvasGroup>();
    ui::RectTransform* open = UiKit::fill(&rt->node(), "Open");
    controller->selectionPanel = open->node().addComponent<ui::CanvasGroup>();

    ui::Button* list = kit.iconButton(&closed->node(), "List", look::Icon::Grid, {0, 0.5f}, {8, 0}, false);
    list->OnClick.bind([controller] { controller->OnToggleSelectionPanel(); });

    ui::RectTransform* view = UiKit::fill(&closed->node(), "Names", 64, 8, 8, 8);
    view->node().addComponent<ui::Image>()->color = engine::Color(0.0f);
    view->node().addComponent<ui::RectMask>();
    auto* scroll = view->node().addComponent<ui::ScrollRect>();
    scroll->vertical = false;
    ui::RectTransform* content = UiKit::box(&view->node(), "Content", {0, 1}, {0, 0}, {0, STRIP - 16});
    auto* row = content->node().addComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 4.0f;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childControlWidth = true;
    row->childControlHeight = true;
    content->node().addComponent<ui::ContentSizeFitter>()->horizontalFit = ui::FitMode::PreferredSize;
    scroll->content = content;
    controller->contentList = &content->node();
    controller->scroll = scroll;
    controller->selectorTemplate = selectorTemplate(kit, &rt->node());
    return controller;
}

} // namespace app
