#pragma once

// The main scene's interface: one overlay canvas with the navigation hub and every screen, and the 3D
// carousel beside the product viewer. addScreens() builds it all; each screen has a builder of its own file,
// declared here, which fills in its part of MainScreens.

#include "app/scenes/UiKit.h"

namespace engine {
class Camera;
class Node;
class Scene;
namespace ui {
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace app {

class CarouselPicker;
class ErrorScreen;
class UIManager;
class UIProductSelectionController;
class UIProductViewScreen;
class UIScreen;
class UISideMenu;
class UIWelcomeScreen;

// What the builders make and hand to each other.
struct MainScreens {
    UiKit kit;
    engine::Node* canvas = nullptr;
    UIManager* hub = nullptr;
    UIWelcomeScreen* welcome = nullptr;
    // The part of the welcome screen the wheel stands in (canvas units from the bottom left).
    engine::Vec2 heroCentre{0.0f};
    engine::ui::RectTransform* hero = nullptr;
    UIProductViewScreen* productView = nullptr;
    UISideMenu* sideMenu = nullptr;
    UIScreen* productModal = nullptr;
    ErrorScreen* errorScreen = nullptr;
    engine::Camera* carouselCamera = nullptr;
    engine::Node* carousel = nullptr; // the wheel's root
    CarouselPicker* picker = nullptr;
};

// Where the wheel stands on the welcome screen, in canvas units from the bottom left.
engine::Vec2 heroCentre(const UiKit& kit);

// The six products on the demo catalogue's wheel.
const std::vector<std::string>& carouselSkus();

void addScreens(engine::Scene& scene);

// The builders, in the order addScreens calls them.
void buildWelcomeScreen(MainScreens& s);
void buildProductViewScreen(MainScreens& s);
void buildWebViewScreen(MainScreens& s);
void buildSideMenu(MainScreens& s);
void buildProductModal(MainScreens& s);
void buildDeleteContentDialog(MainScreens& s);
// The product view's name strip along the bottom of parent, PRODUCT_STRIP_HEIGHT canvas units high.
inline constexpr float PRODUCT_STRIP_HEIGHT = 64.0f;
UIProductSelectionController* buildProductStrip(const UiKit& kit, engine::Node* parent);
void buildLoginScreen(MainScreens& s);
// After the welcome screen and the side menu: their logos give way to a partner's.
void addPartnerLogos(MainScreens& s);
void buildStartupStatus(MainScreens& s);
void buildOfflineBar(MainScreens& s);
void buildErrorPanel(MainScreens& s);
void buildPopup(MainScreens& s);
void buildCarousel(engine::Scene& scene, MainScreens& s);

// The splash scene: the app's mark, name and version; it brings the main scene up and leaves.
void buildSplashScene(engine::Scene& scene);

} // namespace app
