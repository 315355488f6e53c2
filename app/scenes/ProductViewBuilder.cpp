// The product view screen: transparent over the 3D view, with a header (back button, the product's name,
// its page, the offline note), the loading indicators in the middle, a gesture hint at the bottom, and the
// working view with the control panel at the right and the cards over the 3D view, and the start view.
// The name strip runs along the bottom, under the hint.
//
//   +--------------------------------------------------------------+
//   | (<-) SeaTrack 125 Ku/Ka (i)                                  |  header, 96
//   |      [offline]                                         [tab] |
//   |                                                              |
//   |                    [ 3D model, behind ]                      |
//   |                     ( ) Downloading 45 %                     |  indicators, centred
//   |  [component / satellite card]                                |
//   |          Drag to turn - scroll to zoom - right-drag to pan   |  hint, 48
//   | [#]  Alpha   *Bravo*   Charlie   Delta ...                   |  name strip, 64
//   +--------------------------------------------------------------+
//
// Sections: the header, the hint, the indicators, the views, the orbit camera's part, buildProductViewScreen.

#include "app/content/UIConnectionHandler.h"
#include "app/content/UIDownloadStall.h"
#include "app/content/UILoading.h"
#include "app/content/UILoadingPercentage.h"
#include "app/scenes/MainScreens.h"
#include "app/scenes/ProductViewBuild.h"
#include "app/screens/UIBasicProductInformation.h"
#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UIStartView.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/ConnectionChecker.h"
#include "app/theme/UIBackgroundColorChanger.h"
#include "app/theme/UIBackgroundColorText.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/MoveCamera.h"
#include "app/viewer/UIComponentManager.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float HEADER = 96.0f;

// A dark pill with a white glyph and caption: the offline note.
Node* offlinePill(const UiKit& kit, Node* parent, Vec2 pos) {
    ui::RectTransform* pill = UiKit::box(parent, "Offline", {0, 1}, pos, {96, 28});
    UiKit::paint(pill, look::SECONDARY, 14);
    ui::RectTransform* glyph = UiKit::box(&pill->node(), "Glyph", {0, 0.5f}, {10, 0}, {16, 16});
    auto* img = glyph->node().addComponent<ui::Image>();
    img->sprite = look::icon(look::Icon::Offline);
    img->color = look::ON_DARK;
    img->raycastTarget = false;
    kit.text(&pill->node(), "Text", "Offline", TextStyle::Caption, {0, 0.5f}, {32, 0}, {56, 20},
             ui::TextAnchor::MiddleLeft, look::ON_DARK);
    return &pill->node();
}

// --- The header
// ------------------------------------------------------------------------------------------------

void header(MainScreens& s, Node* chrome, UIConnectionHandler* names, UIBasicProductInformation* info) {
    const UiKit& kit = s.kit;
    ui::RectTransform* bar = UiKit::box(chrome, "Header", {0.5f, 1.0f}, {0, 0}, {0, HEADER});
    bar->setAnchors({0, 1}, {1, 1});
    ui::Button* back =
        kit.iconButton(&bar->node(), "Back", look::Icon::Back, {0, 1}, {kit.margin, -24}, true);
    back->OnClick.bind([] {
        if (UIManager* hub = UIManager::Instance) {
            hub->Back();
        }
    });
    float nameX = kit.margin + look::TOUCH + 16.0f;
    // The product's page, at the far end of the header.
    // Shown and hidden with its holder, so that the plate's shadow (a node beside it) goes with it.
    ui::RectTransform* pageHolder = UiKit::fill(&bar->node(), "ProductPageHolder");
    ui::Button* page = kit.iconButton(&pageHolder->node(), "ProductPage", look::Icon::Info, {1, 1},
                                      {-kit.margin, -24}, true);
    page->OnClick.bind([info] { info->OnViewProductInformation(); });
    info->productInfoButton = &pageHolder->node();
    pageHolder->node().setActive(false);
    ui::Text* name = kit.text(&bar->node(), "ProductName", "", TextStyle::Title, {0, 1}, {nameX, -24},
                              {kit.canvasSize.x - nameX - 2.0f * kit.margin - look::TOUCH - 8.0f, 48});
    names->productName = name;
    info->productNameLabel = name;
    // The name stays readable on either background.
    auto* follows = name->node().addComponent<UIBackgroundColorText>();
    follows->text = name;
    names->productInfoOfflineMode = offlinePill(kit, &bar->node(), {nameX, -76});
    names->productInfoOfflineMode->setActive(false);
}

// --- The hint
// --------------------------------------------------------------------------------------------------

void hint(MainScreens& s, Node* chrome) {
    const UiKit& kit = s.kit;
    const char* text = DeviceInfo::TouchMode
                           ? "Drag to turn  \xC2\xB7  pinch to zoom  \xC2\xB7  three fingers to pan"
                           : "Drag to turn  \xC2\xB7  scroll to zoom  \xC2\xB7  right-drag to pan";
    // Above the name strip.
    ui::Text* t =
        kit.text(chrome, "Hint", text, TextStyle::Caption, {0.5f, 0}, {0, kit.margin + PRODUCT_STRIP_HEIGHT},
                 {kit.canvasSize.x - 32, 24}, ui::TextAnchor::MiddleCenter, look::MUTED);
    t->node().addComponent<UIBackgroundColorText>()->text = t;
}

// --- The indicators
// -------------------------------------------------------------------------------------------

// A spinner with its caption on a small card in the middle of the view.
UILoading* indicator(MainScreens& s, Node* parent, const std::string& name, const std::string& caption,
                     ui::Text** percent) {
    const UiKit& kit = s.kit;
    // The spinner sits on the indicator's root, so that showing the indicator shows its card with it.
    ui::RectTransform* root = UiKit::box(parent, name, {0.5f, 0.5f}, {0, 0}, {264, 64});
    ui::RectTransform* card = UiKit::fill(&root->node(), "Card");
    UiKit::paint(card, look::SURFACE, look::CORNER);
    UiKit::shadow(card, look::CORNER);
    UILoading* loading = kit.spinner(&card->node(), "Spinner", {0, 0.5f}, {16, 0}, 32, &root->node());
    kit.text(&card->node(), "Caption", caption, TextStyle::Label, {0, 0.5f}, {64, 0},
             {percent != nullptr ? 136.0f : 184.0f, 40});
    if (percent != nullptr) {
        *percent = kit.text(&card->node(), "Percent", "00 %", TextStyle::Label, {1, 0.5f}, {-16, 0}, {48, 40},
                            ui::TextAnchor::MiddleRight, look::MUTED);
    }
    return loading;
}

void indicators(MainScreens& s, Node* screen, UIProductViewScreen* view) {
    view->loadingUI = indicator(s, screen, "Preparing", "Preparing the 3D model", nullptr);
    ui::Text* percent = nullptr;
    view->downloadingUI = indicator(s, screen, "Downloading", "Downloading the 3D model", &percent);
    auto* progress = view->downloadingUI->node().addComponent<UILoadingPercentage>();
    progress->percentText = percent;
    // Under the card while the download stands still: why, and the way out.
    const UiKit& kit = s.kit;
    Node* downloading = &view->downloadingUI->node();
    ui::RectTransform* notice = UiKit::box(downloading, "Stalled", {0.5f, 0.5f}, {0, -80}, {264, 96});
    kit.text(&notice->node(), "NotResponding", UIDownloadStall::NOT_RESPONDING, TextStyle::Label,
             {0.5f, 1.0f}, {0, -20}, {264, 40}, ui::TextAnchor::MiddleCenter, look::MUTED);
    ui::Button* cancel = kit.secondaryButton(&notice->node(), "Cancel", "Cancel", {0.5f, 0.0f}, {0, 24}, 160);
    auto* stall = downloading->addComponent<UIDownloadStall>();
    stall->stallNotice = &notice->node();
    stall->backToWelcome = [] {
        if (UIManager* hub = UIManager::Instance) {
            hub->ShowWelcomeScreen();
        }
    };
    cancel->OnClick.bind([stall] { stall->Cancel(); });
    notice->node().setActive(false);
}

// --- The views
// ---------------------------------------------------------------------------------------------------

void views(MainScreens& s, Node* screen, UIProductViewScreen* view) {
    view->activeView = &UiKit::fill(screen, "ActiveView")->node();
    // The panel and the cards fade away with the header while the viewer is idle.
    s.hub->mainCGs.push_back(view->activeView->addComponent<ui::CanvasGroup>());
    Node* start = &UiKit::fill(screen, "StartView")->node();
    auto* startView = start->addComponent<UIStartView>();
    startView->productView = view;
    startView->preChoiceObject = &UiKit::fill(start, "PreChoice")->node();
    startView->postChoiceObject = &UiKit::fill(start, "PostChoice")->node();
    view->startView = start;
    start->setActive(false);
}

// --- The orbit camera's part
// ----------------------------------------------------------------------------------

// The viewer is built after the screens: once everything is in the scene, the background switch takes the
// orbit camera's clear colour, and the camera gets its view shift.
class OrbitCameraWiring : public engine::Behaviour<OrbitCameraWiring> {
public:
    UIBackgroundColorChanger* changer = nullptr;

private:
    // The screens may be built before the viewer: then the wiring waits for the screen's first frame.
    void awake() override { wire(); }
    void start() override { wire(); }

    void wire() {
        CameraManager* cameras = CameraManager::Instance();
        engine::Camera* orbit = cameras != nullptr ? cameras->orbitCamera : nullptr;
        if (orbit == nullptr || (changer != nullptr && changer->targetCamera == orbit)) {
            return;
        }
        if (changer != nullptr) {
            changer->targetCamera = orbit;
            // The 3D view starts on the white stage.
            orbit->backgroundColor = changer->whiteColor;
        }
        if (orbit->getComponent<MoveCamera>() == nullptr) {
            orbit->node().addComponent<MoveCamera>();
        }
        if (UIComponentManager* labels = UIComponentManager::Instance.findOrLookUp()) {
            labels->orbitCamera = orbit;
        }
    }
};

// The keyboard's shortcuts of the panel's switches, over the 3D view until ? or F1 is pressed again.
void shortcutHelp(MainScreens& s, Node* screen) {
    static constexpr std::pair<const char*, const char*> KEYS[] = {
        {"T", "Tracking (or the sweep)"},
        {"V", "Satellite view"},
        {"R", "Radome (or its top)"},
        {"M", "Ship motion"},
        {"1 2 3", "Light, medium, heavy sea"},
        {"S", "Demonstration sweep"},
        {"C", "Component isolation"},
        {"A", "3D view or AR"},
        {"Arrows", "In AR: walk, turn the device"},
        {"PgUp PgDn", "In AR: raise, lower it"},
        {"Home End", "In AR: tilt it"},
        {"I", "Idle mode"},
        {"B", "Dark background"},
        {"P", "Pointing chart"},
        {"? F1", "These shortcuts"},
        {"Esc", "Back to the products"},
    };
    constexpr float ROW = 28.0f;
    constexpr float WIDTH = 400.0f;
    const float height = 72.0f + ROW * static_cast<float>(std::size(KEYS)) + 24.0f;
    // The card's shadow is a node beside it: both go with the holder.
    ui::RectTransform* holder = UiKit::fill(screen, "ShortcutHelp");
    holder->node().addComponent<ui::CanvasGroup>()->blocksRaycasts = false;
    ui::RectTransform* card = UiKit::card(&holder->node(), "Card", {0.5f, 0.5f}, {0, 0}, {WIDTH, height});
    s.kit.text(&card->node(), "Title", "Keyboard shortcuts", TextStyle::Heading, {0.5f, 1.0f}, {0, -20},
               {WIDTH - 48.0f, 32});
    float y = -68.0f;
    for (const auto& [key, what] : KEYS) {
        s.kit.text(&card->node(), key, key, TextStyle::Label, {0.0f, 1.0f}, {24, y}, {80, ROW},
                   ui::TextAnchor::MiddleLeft, look::SECONDARY);
        s.kit.text(&card->node(), std::string(key) + " action", what, TextStyle::Body, {0.0f, 1.0f}, {112, y},
                   {264, ROW});
        y -= ROW;
    }
    holder->node().setActive(false);
}

} // namespace

// --- buildProductViewScreen
// -------------------------------------------------------------------------------------

void buildProductViewScreen(MainScreens& s) {
    ui::RectTransform* rt = UiKit::fill(s.canvas, "ProductView");
    rt->node().addComponent<ui::CanvasGroup>();
    auto* view = rt->node().addComponent<UIProductViewScreen>();
    s.productView = view;
    // The chrome fades away while the viewer is idle.
    ui::RectTransform* chrome = UiKit::fill(&rt->node(), "Chrome");
    s.hub->mainCGs.push_back(chrome->node().addComponent<ui::CanvasGroup>());
    auto* names = chrome->node().addComponent<UIConnectionHandler>();
    names->connectionUpdates = &ConnectionChecker::OnConnectionUpdate;
    names->isOnline = [] { return ConnectionChecker::ConnectionStatus(); };
    auto* info = chrome->node().addComponent<UIBasicProductInformation>();
    header(s, &chrome->node(), names, info);
    buildProductStrip(s.kit, &chrome->node());
    hint(s, &chrome->node());
    views(s, &rt->node(), view);

    ProductViewBuild b{s, ProductViewKit{s.kit, !DeviceInfo::TouchMode}, &rt->node(), &chrome->node(), view};
    b.headerHeight = HEADER;
    if (s.kit.narrow) {
        b.panelMargin = 0.0f;
        b.panelWidth = s.kit.canvasSize.x - 56.0f;
    }
    UiKit::fill(view->activeView, "Cards");
    buildControlPanel(b);
    buildProductViewCards(b);
    buildComponentLabels(b);
    info->satInfo = view->satInfo;

    auto* changer = rt->node().addComponent<UIBackgroundColorChanger>();
    changer->snapSlider = view->backgroundColorSlider;
    view->backgroundChanger = changer;
    const BackgroundColorFeed feed{&view->OnBackgroundColorChanged, &view->currentClr};
    for (Node* followerNode : {chrome->node().find("Header/ProductName"), chrome->node().find("Hint")}) {
        if (auto* follower =
                followerNode != nullptr ? followerNode->getComponent<UIBackgroundColorText>() : nullptr) {
            follower->feed = feed;
        }
    }
    rt->node().addComponent<OrbitCameraWiring>()->changer = changer;

    indicators(s, &rt->node(), view);
    if (!DeviceInfo::TouchMode) {
        shortcutHelp(s, &rt->node());
    }
    rt->node().setActive(false);
}

} // namespace app
