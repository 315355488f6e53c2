// The product view's control panel: a surface card at the right edge (most of the width on a phone) that
// slides out from it, with a tab that stays on the screen while it is in. Its switches stand in sections 16
// apart and scroll on short screens; the product view shows only those the model has something for.
//
//   +--------------------------------+
//   | Controls                   (x) |  header, the secondary colour
//   | MODEL                          |
//   | 3D view               [ o==]   |  (with AR only)
//   | Dome                  [==o ]   |
//   | Components            [==o ]   |
//   |    . Reflector                 |  entries, while on
//   | TRACKING                       |  a block: minimised to its first two rows
//   | Satellite             [==o ]   |    "Simple Movement" for the sweep
//   | Satellite view        [==o ]   |
//   | Band        ( Ku | Ka )        |    band antennas
//   | Pointing chart        [==o ]   |    tracking antennas
//   | Site          North Sea    >   |    opens the site picker
//   | SEA                            |  a block
//   | Ship motion           [==o ]   |
//   | Sea state  ---o---  Medium     |
//   | VIEW                           |
//   | Idle mode             [ o==]   |
//   | Dark background       [==o ]   |
//   +--------------------------------+
//
// Sections: the panel and its tab, the model section, the tracking block, the sea block, the view section,
// buildControlPanel.

#include "app/scenes/ProductViewBuild.h"
#include "app/screens/GenericUIScreen.h"
#include "app/screens/UIComponentEntries.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/simulation/SatelliteBandInfoWindow.h"
#include "app/simulation/SetShakerRigSpeed.h"
#include "app/simulation/SkyOverlay.h"
#include "app/simulation/UIChooseSatellite.h"
#include "app/widgets/PanelStack.h"
#include "app/widgets/SlidePanel.h"
#include "app/widgets/SlidePanelMinimizeable.h"
#include "app/widgets/SlidePanelTab.h"
#include "app/widgets/SnapSlider.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace app {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float PANEL_HEADER = 56.0f;
constexpr float ENTRY = 48.0f;
constexpr float STEP_ROW = 72.0f;

PanelStack* stack(Node* n, float spacing = 0.0f) {
    auto* s = n->addComponent<PanelStack>();
    s->spacing = spacing;
    return s;
}

// --- The panel and its tab ---------------------------------------------------------------------------------

// The card's header: the secondary colour, rounded at the top only.
void panelHeader(ProductViewBuild& b, Node* card, SlidePanel* panel) {
    const UiKit& kit = b.s.kit;
    ui::RectTransform* head = UiKit::box(card, "Header", {0, 1}, {0, 0}, {0, PANEL_HEADER});
    head->setAnchors({0, 1}, {1, 1});
    head->setPivot({0.5f, 1});
    UiKit::paint(head, look::SECONDARY, look::CORNER);
    ui::RectTransform* square = UiKit::fill(&head->node(), "Square", 0, 0, 0, PANEL_HEADER * 0.5f);
    UiKit::paint(square, look::SECONDARY)->raycastTarget = false;
    kit.text(&head->node(), "Title", "Controls", TextStyle::Heading, {0, 0.5f}, {16, 0}, {200, 32},
             ui::TextAnchor::MiddleLeft, look::ON_DARK);
    ui::Button* close =
        kit.iconButton(&head->node(), "Close", look::Icon::Close, {1, 0.5f}, {-4, 0}, false, look::ON_DARK);
    close->OnClick.bind([panel] { panel->SetIsOut(false); });
}

// A rounded handle at the right edge: the controls glyph and a chevron that points where the panel goes.
void panelTab(ProductViewBuild& b, Node* parent, SlidePanel* panel, float top) {
    ui::RectTransform* tab = UiKit::box(parent, "PanelTab", {1, 1}, {0, -top - 16}, {52, 96});
    tab->setPivot({1, 1});
    ui::RectTransform* face = UiKit::fill(&tab->node(), "Face");
    UiKit::paint(face, look::SURFACE, look::CORNER);
    UiKit::shadow(face, look::CORNER, 8.0f);
    auto* handle = tab->node().addComponent<SlidePanelTab>();
    handle->panel = panel;
    auto glyph = [&](const char* name, look::Icon which, float y) {
        ui::RectTransform* g = UiKit::box(&tab->node(), name, {0.5f, 1}, {-2, y}, {24, 24});
        auto* img = g->node().addComponent<ui::Image>();
        img->sprite = look::icon(which);
        img->color = look::SECONDARY;
        img->raycastTarget = false;
        return &g->node();
    };
    glyph("Glyph", look::Icon::Controls, -20);
    handle->openGlyph = glyph("Open", look::Icon::ChevronLeft, -54);
    handle->closeGlyph = glyph("Shut", look::Icon::ChevronRight, -54);
    (void)b;
}

// --- The model section
// ----------------------------------------------------------------------------------------

// The component switch with the entries of the model's components under it, while it is on.
void componentsArea(ProductViewBuild& b, Node* section, UIProductViewScreen* view) {
    ui::RectTransform* area = ProductViewKit::stackItem(section, "Components", ProductViewKit::ROW);
    stack(&area->node());
    view->componentSliderArea = &area->node();
    view->componentSlider = b.pv.switchRow(&area->node(), "Switch", "Components", "C").snap;
    // The component view's own part of the panel: its entries.
    ui::RectTransform* entries = ProductViewKit::stackItem(&area->node(), "Entries", 0);
    stack(&entries->node());
    view->conmponentView = &entries->node();
    auto* list = entries->node().addComponent<UIComponentEntries>();
    list->list = &entries->node();

    Node* holder = Node::create("Templates", &area->node());
    holder->setActive(false);
    ui::RectTransform* row = ProductViewKit::stackItem(holder, "Entry", ENTRY);
    ui::Image* face = UiKit::paint(row, Color(1, 1, 1, 0));
    auto* button = row->node().addComponent<ui::Button>();
    button->targetGraphic = face;
    UiKit::tintStates(*button);
    ui::RectTransform* chosen = UiKit::fill(&row->node(), "Chosen", 8, 4, 8, 4);
    UiKit::paint(chosen, look::PRIMARY * Color(1, 1, 1, 0.16f), 8)->raycastTarget = false;
    ui::RectTransform* dot = UiKit::box(&row->node(), "Dot", {0, 0.5f}, {28, 0}, {8, 8});
    UiKit::paint(dot, look::PRIMARY, 4)->raycastTarget = false;
    ui::Text* text = b.s.kit.text(&row->node(), "Text", "", TextStyle::Label, {0, 0.5f}, {44, 0}, {0, 40});
    if (auto* rt = text->getComponent<ui::RectTransform>()) {
        rt->setAnchors({0, 0.5f}, {1, 0.5f});
        rt->setSizeDelta({-60, 40});
    }
    list->entryTemplate = &row->node();
}

void modelSection(ProductViewBuild& b, Node* content, UIProductViewScreen* view) {
    ui::RectTransform* section = ProductViewKit::stackItem(content, "Model", 0);
    stack(&section->node())->headerChildren = 1;
    b.pv.sectionTitle(&section->node(), "Title", "Model");
    SwitchRow view3d = b.pv.switchRow(&section->node(), "View3D", "3D view", "A");
    view->arSlider = view3d.snap;
    // Shown once the AR session says the device can do AR.
    view3d.snap->node().setActive(false);
    view3d.row->setActive(false);
    SwitchRow dome = b.pv.switchRow(&section->node(), "Dome", "Dome", "R");
    view->domeSliderArea = dome.row;
    view->domeSlider = dome.snap;
    view->domeSliderTitle = dome.title;
    componentsArea(b, &section->node(), view);
}

// --- The tracking block
// ----------------------------------------------------------------------------------------

void bandChooser(ProductViewBuild& b, Node* block, UIProductViewScreen* view) {
    const UiKit& kit = b.s.kit;
    ui::RectTransform* row = ProductViewKit::stackItem(block, "Bands", STEP_ROW);
    view->lookAtSpecificSatelliteSlider = &row->node();
    kit.text(&row->node(), "Caption", "Band", TextStyle::Label, {0, 0.5f}, {16, 0}, {80, 40});
    constexpr int STOP = 64;
    StepSlider step = b.pv.stepSlider(&row->node(), "Slider", {1, 0.5f}, {-16, 0}, {STOP * 3.0f, 40}, STOP);
    auto* chooser = row->node().addComponent<UIChooseSatellite>();
    chooser->sliderRect = step.rect;
    chooser->slider = step.slider;
    chooser->widthValue = STOP;
    for (int i = 0; i < 6; ++i) {
        ui::Text* name =
            kit.text(&step.rect->node(), fmt::format("Name{}", i), "", TextStyle::Label, {0.5f, 0.5f}, {0, 0},
                     {STOP - 8.0f, 32}, ui::TextAnchor::MiddleCenter, look::SECONDARY);
        name->fontWeight = ui::FontWeight::Bold;
        if (auto* rt = name->getComponent<ui::RectTransform>()) {
            rt->setPivot({0.5f, 0.5f});
        }
        chooser->names.push_back(name);
    }
    // key, band, frequency, bandwidth, rain sensitivity, availability
    chooser->L = {"L",
                  "L band",
                  "1\xE2\x80\x93"
                  "2\xE2\x80\x89GHz",
                  "Up to 0.7\xE2\x80\x89Mbit/s",
                  "None",
                  "Global, polar routes too"};
    chooser->S = {"S",
                  "S band",
                  "2\xE2\x80\x93"
                  "4\xE2\x80\x89GHz",
                  "Up to 2\xE2\x80\x89Mbit/s",
                  "Very low",
                  "Regional"};
    chooser->C = {"C",
                  "C band",
                  "4\xE2\x80\x93"
                  "8\xE2\x80\x89GHz",
                  "Up to 20\xE2\x80\x89Mbit/s",
                  "Low",
                  "Ocean regions"};
    chooser->X = {"X",
                  "X band",
                  "8\xE2\x80\x93"
                  "12\xE2\x80\x89GHz",
                  "Up to 50\xE2\x80\x89Mbit/s",
                  "Moderate",
                  "Government users"};
    chooser->Ku = {"Ku",
                   "Ku band",
                   "12\xE2\x80\x93"
                   "18\xE2\x80\x89GHz",
                   "Up to 100\xE2\x80\x89Mbit/s",
                   "Moderate",
                   "Main shipping routes"};
    chooser->Ka = {"Ka",
                   "Ka band",
                   "26.5\xE2\x80\x93"
                   "40\xE2\x80\x89GHz",
                   "Up to 300\xE2\x80\x89Mbit/s",
                   "High",
                   "Spot beams, busy waters"};
}

// A block that shows its title and first row when minimised and opens to all its rows.
ui::RectTransform* minimizeableBlock(ProductViewBuild& b, Node* content, const std::string& title) {
    ui::RectTransform* block = ProductViewKit::stackItem(content, title, 0);
    block->node().addComponent<ui::RectMask>();
    auto* layout = stack(&block->node());
    layout->minimizedChildren = 2;
    layout->headerChildren = 1;
    auto* sizes = block->node().addComponent<SlidePanelMinimizeable>();
    sizes->transitionTime = 0.4f;
    block->setSizeDelta({0, ProductViewKit::SECTION_TITLE + ProductViewKit::ROW});
    b.pv.sectionTitle(&block->node(), "Title", title);
    return block;
}

// The site in force, short; a tap opens the site picker over the view (a phone's panel, which covers the
// view, goes in first).
void siteRow(ProductViewBuild& b, Node* block, UIProductViewScreen* view) {
    const UiKit& kit = b.s.kit;
    ui::RectTransform* row = ProductViewKit::stackItem(block, "Site", ProductViewKit::ROW);
    view->siteRow = &row->node();
    ui::Image* face = UiKit::paint(row, Color(1, 1, 1, 0));
    auto* button = row->node().addComponent<ui::Button>();
    button->targetGraphic = face;
    UiKit::tintStates(*button);
    kit.text(&row->node(), "Caption", "Site", TextStyle::Label, {0, 0.5f}, {16, 0}, {80, 40});
    view->siteText =
        kit.text(&row->node(), "Value", SkyOverlay::shortSiteText(), TextStyle::Caption, {1, 0.5f}, {-44, 0},
                 {b.panelWidth - 140.0f, 40}, ui::TextAnchor::MiddleRight, look::MUTED);
    ui::RectTransform* chevron = UiKit::box(&row->node(), "Chevron", {1, 0.5f}, {-16, 0}, {20, 20});
    chevron->setPivot({1, 0.5f});
    auto* glyph = chevron->node().addComponent<ui::Image>();
    glyph->sprite = look::icon(look::Icon::ChevronRight);
    glyph->color = look::SECONDARY;
    glyph->raycastTarget = false;
    const bool narrow = kit.narrow;
    button->OnClick.bind([view, narrow] { view->OpenSitePicker(narrow); });
}

void trackingBlock(ProductViewBuild& b, Node* content, UIProductViewScreen* view) {
    ui::RectTransform* block = minimizeableBlock(b, content, "Tracking");
    view->satelliteSliderArea = &block->node();
    SwitchRow tracking = b.pv.switchRow(&block->node(), "Satellite", "Satellite", "T");
    view->satelliteSlider = tracking.snap;
    view->satelliteSliderAreaTitle = tracking.title;
    SwitchRow satView = b.pv.switchRow(&block->node(), "SatelliteView", "Satellite view", "V");
    view->satelliteView = satView.row;
    view->satelliteViewSlider = satView.snap;
    view->satelliteViewSliderDisabler = ProductViewKit::disabler(satView.row);
    bandChooser(b, &block->node(), view);
    SwitchRow chart = b.pv.switchRow(&block->node(), "PointingChart", "Pointing chart", "P");
    view->pointingChartRow = chart.row;
    view->pointingChartSlider = chart.snap;
    siteRow(b, &block->node(), view);
}

// --- The sea block -----------------------------------------------------------------------------------------

void seaBlock(ProductViewBuild& b, Node* content, UIProductViewScreen* view) {
    const UiKit& kit = b.s.kit;
    ui::RectTransform* block = minimizeableBlock(b, content, "Sea");
    view->movementSliderArea = &block->node();
    view->movementSlider = b.pv.switchRow(&block->node(), "ShipMotion", "Ship motion", "M").snap;

    ui::RectTransform* row = ProductViewKit::stackItem(&block->node(), "SeaState", STEP_ROW);
    view->movementViewSliderArea = &row->node();
    kit.text(&row->node(), "Caption", "Sea state", TextStyle::Label, {0, 1}, {16, -8}, {120, 24});
    ui::Text* value = kit.text(&row->node(), "Value", "", TextStyle::Caption, {1, 1}, {-16, -8}, {160, 24},
                               ui::TextAnchor::MiddleRight, look::MUTED);
    StepSlider step = b.pv.stepSlider(&row->node(), "Slider", {0.5f, 0}, {0, 8}, {0, 32}, 56);
    step.rect->setAnchors({0, 0}, {1, 0});
    step.rect->setSizeDelta({-32, 32});
    step.slider->setMaxValue(2.0f);
    auto* speed = row->node().addComponent<SetShakerRigSpeed>();
    speed->text = value;
    step.slider->OnValueChanged.bind([speed](float v) { speed->SetSpeed(v); });
    step.slider->setValue(1.0f);
    view->movementViewSlider = step.slider;
    view->movementViewSliderDisabler = ProductViewKit::disabler(&row->node());
}

// --- The view section
// ------------------------------------------------------------------------------------------

void viewSection(ProductViewBuild& b, Node* content, UIProductViewScreen* view) {
    ui::RectTransform* section = ProductViewKit::stackItem(content, "View", 0);
    stack(&section->node())->headerChildren = 1;
    b.pv.sectionTitle(&section->node(), "Title", "View");
    SwitchRow idle = b.pv.switchRow(&section->node(), "Idle", "Idle mode", "I");
    idle.snap->setIsOn(true);
    view->idleSlider = idle.snap;
    view->backgroundColorSlider = b.pv.switchRow(&section->node(), "Background", "Dark background", "B").snap;
}

} // namespace

// --- buildControlPanel
// ---------------------------------------------------------------------------------------

void buildControlPanel(ProductViewBuild& b) {
    const UiKit& kit = b.s.kit;
    UIProductViewScreen* view = b.view;
    Node* parent = view->activeView;
    const float top = b.headerHeight;
    const float bottom = kit.narrow ? 0.0f : b.panelMargin;
    const float width = b.panelWidth + b.panelMargin;

    // A phone's panel covers the model: a scrim behind it dims the model, and a tap on the scrim closes it.
    UIScreen* scrim = nullptr;
    if (kit.narrow) {
        ui::RectTransform* dim = UiKit::fill(parent, "PanelScrim");
        ui::Image* shade = UiKit::paint(dim, look::SCRIM);
        auto* tap = dim->node().addComponent<ui::Button>();
        tap->targetGraphic = shade;
        dim->node().addComponent<ui::CanvasGroup>();
        scrim = dim->node().addComponent<GenericUIScreen>();
    }

    ui::RectTransform* holder = UiKit::box(parent, "ControlPanel", {1, 0.5f}, {0, 0}, {width, 0});
    holder->setAnchors({1, 0}, {1, 1});
    holder->setPivot({0.5f, 0.5f});
    holder->setSizeDelta({width, -(top + bottom)});
    holder->setAnchoredPosition({0, (bottom - top) * 0.5f});
    auto* group = holder->node().addComponent<ui::CanvasGroup>();
    view->panelControls = group;
    // Opaque: the model is not to show through the rows.
    ui::RectTransform* card = UiKit::fill(&holder->node(), "Card", 0, 0, b.panelMargin, 0);
    UiKit::paint(card, look::WHITE, look::CORNER);
    UiKit::shadow(card, look::CORNER);

    auto* panel = holder->node().addComponent<SlidePanel>();
    panel->speed = 1.0f / 0.25f; // the look's small move: a quarter of a second
    panel->background = scrim;
    view->slidePanel = panel;
    if (scrim != nullptr) {
        if (auto* tap = scrim->getComponent<ui::Button>()) {
            tap->OnClick.bind([panel] { panel->SetIsOut(false); });
        }
        scrim->InstantScreen(false, nullptr);
    }
    panelHeader(b, &card->node(), panel);

    ui::RectTransform* viewport = UiKit::fill(&card->node(), "Scroll", 0, 8, 0, PANEL_HEADER);
    viewport->node().addComponent<ui::Image>()->color = Color(1, 1, 1, 0);
    viewport->node().addComponent<ui::RectMask>();
    auto* scroll = viewport->node().addComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ui::MovementType::Clamped;
    ui::RectTransform* content = ProductViewKit::stackItem(&viewport->node(), "Content", 0);
    auto* layout = stack(&content->node(), ProductViewKit::SECTION_GAP);
    layout->root = true;
    layout->paddingTop = 8.0f;
    layout->paddingBottom = 8.0f;
    scroll->content = content;

    modelSection(b, &content->node(), view);
    trackingBlock(b, &content->node(), view);
    seaBlock(b, &content->node(), view);
    viewSection(b, &content->node(), view);

    // The tab stands beside the panel, outside it: the panel's node goes when it is in.
    panelTab(b, parent, panel, top);
    panel->InstaHide();
}

} // namespace app
