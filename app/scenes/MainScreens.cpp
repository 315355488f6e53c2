// Sections: the canvas and its scale, the hub's references, addScreens.

#include "app/scenes/MainScreens.h"

#include "app/browsing/CarouselPicker.h"
#include "app/screens/DesktopShortcuts.h"
#include "app/screens/ErrorScreen.h"
#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UISideMenu.h"
#include "app/screens/UIWelcomeScreen.h"
#include "app/shared/AnimationCurveManager.h"
#include "app/shared/DeviceChange.h"
#include "app/shared/UILayoutManager.h"
#include "app/theme/ForcePortraitmodeOnMobile.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace app {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

const std::vector<std::string>& carouselSkus() {
    // Six of the demo catalogue's eight: the range from the small Ku antenna to the terminal, leaving out
    // the second 80 cm antenna and the below-deck unit, which look alike on a wheel of pictures.
    static const std::vector<std::string> skus{"ST060KU", "ST100KU", "ST125KUKA",
                                               "ST150KA", "SV045TV", "FLL200"};
    return skus;
}

namespace {

// --- The canvas and its scale ------------------------------------------------------------------------------

// The overlay canvas, scaled like a tablet's points or a phone's density-independent pixels: the layout
// manager picks the reference resolution by the screen's diagonal; width and height count equally, so the
// scale does not change when the device turns.
Node* makeCanvas(engine::Scene& scene, UiKit& kit) {
    Node* canvasNode = scene.createRoot("MainCanvas");
    canvasNode->addComponent<ui::RectTransform>();
    canvasNode->addComponent<ui::Canvas>();
    auto* scaler = canvasNode->addComponent<ui::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    auto* layout = canvasNode->addComponent<UILayoutManager>();
    // The orientation watcher, and the phone layout's upright screen, beside the decision.
    canvasNode->addComponent<DeviceChange>();
    canvasNode->addComponent<ForcePortraitmodeOnMobile>();
    kit = UiKit::forLayout(layout->layout());
    return canvasNode;
}

// The menu button the hub copies on request (SpawnBurgerButton): a glyph in a 48-unit target whose upper
// left corner the hub puts 25 units in from its parent's. It slides the current screen aside; the welcome
// screen's own menu button opens the side menu instead.
Node* makeBurgerTemplate(MainScreens& s) {
    Node* holder = Node::create("Templates", s.canvas);
    holder->setActive(false);
    ui::Button* burger = s.kit.iconButton(holder, "BurgerButton", look::Icon::Menu, {0, 1}, {0, 0}, false);
    return &burger->node();
}

void wireHub(MainScreens& s) {
    UIManager* hub = s.hub;
    hub->screenFadeSpeed = 0.4f;
    hub->screenMinimizeSpeed = 0.35f;
    hub->welcomeScreen = s.welcome;
    hub->productView = s.productView;
    hub->sideMenuScreen = s.sideMenu;
    hub->errorScreen = s.errorScreen;
    hub->productModalScreen = s.productModal;
    hub->carouselCam = s.carouselCamera;
    hub->carouselObject = s.carousel;
    hub->burgerButton = makeBurgerTemplate(s);
}

} // namespace

// --- addScreens
// ------------------------------------------------------------------------------------------------

void addScreens(engine::Scene& scene) {
    if (scene.application().scenes().findFirst<AnimationCurveManager>() == nullptr) {
        scene.createRoot("Curves")->addComponent<AnimationCurveManager>();
    }
    MainScreens s;
    s.canvas = makeCanvas(scene, s.kit);
    s.hub = s.canvas->addComponent<UIManager>();
    buildWelcomeScreen(s);
    buildProductViewScreen(s);
    buildWebViewScreen(s);
    buildSideMenu(s);
    buildProductModal(s);
    buildLoginScreen(s);
    addPartnerLogos(s);
    buildStartupStatus(s);
    buildOfflineBar(s);
    buildErrorPanel(s);
    buildPopup(s);
    buildCarousel(scene, s);
    // After the carousel: the dialog keeps its cards from being picked while it is open.
    buildDeleteContentDialog(s);
    wireHub(s);
    Node* keys = scene.createRoot("DesktopShortcuts");
    keys->addComponent<DesktopShortcuts>();
}

} // namespace app
