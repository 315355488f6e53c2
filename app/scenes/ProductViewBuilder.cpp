// The product view screen: transparent over the 3D view, with a header (back button, the product's name,
// the offline note), the loading indicators in the middle, a gesture hint at the bottom, and the working
// view and the start view, which the product view's control panel fills.
//
//   +--------------------------------------------------------------+
//   | (<-) SeaTrack 125 Ku/Ka                                      |  header, 96
//   |      [offline]                                               |
//   |                                                              |
//   |                    [ 3D model, behind ]                      |
//   |                     ( ) Downloading 45 %                     |  indicators, centred
//   |                                                              |
//   |          Drag to turn - scroll to zoom - right-drag to pan   |  hint, 48
//   +--------------------------------------------------------------+

#include "app/content/UIConnectionHandler.h"
#include "app/content/UIDownloadStall.h"
#include "app/content/UILoading.h"
#include "app/content/UILoadingPercentage.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UIStartView.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/core/Node.h"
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

void header(MainScreens& s, Node* chrome, UIConnectionHandler* names) {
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
    ui::Text* name = kit.text(&bar->node(), "ProductName", "", TextStyle::Title, {0, 1}, {nameX, -24},
                              {kit.canvasSize.x - nameX - kit.margin, 48});
    names->productName = name;
    names->productInfoOfflineMode = offlinePill(kit, &bar->node(), {nameX, -76});
    names->productInfoOfflineMode->setActive(false);
}

void hint(MainScreens& s, Node* chrome) {
    const UiKit& kit = s.kit;
    const char* text = DeviceInfo::TouchMode
                           ? "Drag to turn  \xC2\xB7  pinch to zoom  \xC2\xB7  three fingers to pan"
                           : "Drag to turn  \xC2\xB7  scroll to zoom  \xC2\xB7  right-drag to pan";
    kit.text(chrome, "Hint", text, TextStyle::Caption, {0.5f, 0}, {0, kit.margin},
             {kit.canvasSize.x - 32, 24}, ui::TextAnchor::MiddleCenter, look::MUTED);
}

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

void views(Node* screen, UIProductViewScreen* view) {
    view->activeView = &UiKit::fill(screen, "ActiveView")->node();
    Node* start = &UiKit::fill(screen, "StartView")->node();
    auto* startView = start->addComponent<UIStartView>();
    startView->productView = view;
    startView->preChoiceObject = &UiKit::fill(start, "PreChoice")->node();
    startView->postChoiceObject = &UiKit::fill(start, "PostChoice")->node();
    view->startView = start;
    start->setActive(false);
}

} // namespace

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
    header(s, &chrome->node(), names);
    hint(s, &chrome->node());
    views(&rt->node(), view);
    indicators(s, &rt->node(), view);
    rt->node().setActive(false);
}

} // namespace app
