// The labels over the 3D view: a canvas of their own, drawn under the screens so that panels and cards
// cover them, with the component labels' manager and their template, and the name label of the satellite.
// A label is a caption on a white pill, joined by a 1-unit line to a dot on what it names:
//
//            ( Feed horn )
//                  |
//                  o
//
// Sections: the canvas, the component label, the satellite's label, buildComponentLabels.

#include "app/scenes/ProductViewBuild.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/viewer/UIComponentInfo.h"
#include "app/viewer/UIComponentManager.h"
#include "app/widgets/SlidePanel.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace app {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float PILL_HEIGHT = 28.0f;

// --- The canvas
// ------------------------------------------------------------------------------------------------

// Scaled as the screens' canvas is, so that a label's units are the screens' units.
Node* labelCanvas(ProductViewBuild& b) {
    Node* root = b.s.canvas->scene()->createRoot("LabelCanvas");
    root->addComponent<ui::RectTransform>();
    auto* canvas = root->addComponent<ui::Canvas>();
    canvas->sortingOrder = -1;
    auto* scaler = root->addComponent<ui::CanvasScaler>();
    if (const auto* screens = b.s.canvas->getComponent<ui::CanvasScaler>()) {
        scaler->referenceResolution = screens->referenceResolution;
        scaler->matchWidthOrHeight = screens->matchWidthOrHeight;
    }
    return root;
}

// A white pill with its caption, the pill's size set by whoever places it.
ui::Text* pill(ProductViewBuild& b, Node* parent, ui::RectTransform*& rt, ui::Image*& face) {
    rt = UiKit::box(parent, "Pill", {0.5f, 0.5f}, {0, 0}, {96, PILL_HEIGHT});
    rt->setPivot({0.5f, 0.5f});
    ui::RectTransform* faceRect = UiKit::fill(&rt->node(), "Face");
    UiKit::shadow(faceRect, PILL_HEIGHT * 0.5f, 6.0f)->color = Color(0, 0, 0, 0.14f);
    face = UiKit::paint(faceRect, look::WHITE, PILL_HEIGHT * 0.5f);
    face->raycastTarget = false;
    ui::Text* caption = b.s.kit.text(&rt->node(), "Caption", "", TextStyle::Caption, {0.5f, 0.5f}, {0, 0},
                                     {72, PILL_HEIGHT}, ui::TextAnchor::MiddleCenter, look::TEXT);
    if (auto* crt = caption->getComponent<ui::RectTransform>()) {
        crt->setPivot({0.5f, 0.5f});
    }
    return caption;
}

// --- The component label -----------------------------------------------------------------------------------

Node* componentLabel(ProductViewBuild& b, Node* templates) {
    ui::RectTransform* root = UiKit::box(templates, "ComponentLabel", {0.5f, 0.5f}, {0, 0}, {0, 0});
    root->setPivot({0.5f, 0.5f});
    auto* label = root->node().addComponent<UIComponentInfo>();
    label->group = root->node().addComponent<ui::CanvasGroup>();
    label->group->setAlpha(0.0f);

    ui::RectTransform* line = UiKit::box(&root->node(), "Line", {0.5f, 0.5f}, {0, 0}, {1, 1});
    line->setPivot({0.5f, 0.5f});
    UiKit::paint(line, look::WHITE)->raycastTarget = false;
    ui::RectTransform* dot = UiKit::box(&root->node(), "Dot", {0.5f, 0.5f}, {0, 0}, {8, 8});
    dot->setPivot({0.5f, 0.5f});
    auto* dotImage = dot->node().addComponent<ui::Image>();
    dotImage->sprite = ui::Sprite::circle();
    dotImage->raycastTarget = false;

    ui::RectTransform* pillRect = nullptr;
    ui::Image* face = nullptr;
    label->caption = pill(b, &root->node(), pillRect, face);
    // The finger's target is taller than the pill.
    ui::RectTransform* hit = UiKit::box(&pillRect->node(), "Hit", {0.5f, 0.5f}, {0, 0}, {0, 48});
    hit->setAnchors({0, 0.5f}, {1, 0.5f});
    hit->setSizeDelta({8, 48});
    hit->node().addComponent<ui::Image>()->color = Color(1, 1, 1, 0);
    label->toggle = pillRect->node().addComponent<ui::Toggle>();
    label->pill = pillRect;
    label->pillImage = face;
    label->line = line;
    label->dot = dot;
    label->pillColor = look::WHITE;
    label->chosenPillColor = look::PRIMARY;
    label->captionColor = look::TEXT;
    label->chosenCaptionColor = look::SECONDARY;
    label->onWhite = look::SECONDARY;
    label->onGrey = look::WHITE;
    return &root->node();
}

} // namespace

// --- buildComponentLabels
// --------------------------------------------------------------------------------------

void buildComponentLabels(ProductViewBuild& b) {
    Node* canvas = labelCanvas(b);
    ui::RectTransform* holder = UiKit::fill(canvas, "ComponentLabels");
    holder->node().addComponent<ui::ToggleGroup>()->allowSwitchOff = true;
    // The manager connects to what it follows as it awakens: the references are set first.
    holder->node().setActive(false);
    auto* manager = holder->node().addComponent<UIComponentManager>();
    Node* templates = Node::create("Templates", canvas);
    templates->setActive(false);
    manager->infoComponentTemplate = componentLabel(b, templates);
    manager->myCanvas = canvas->getComponent<ui::Canvas>();
    manager->modalWindow = b.view->componentInfo;
    manager->margin = b.s.kit.margin;
    manager->background = {&b.view->OnColorChanged, &b.view->currentClr};
    if (b.view->slidePanel != nullptr) {
        manager->panelToggles = &b.view->slidePanel->OnPanelToggle;
    }
    holder->node().setActive(true);
}

} // namespace app
