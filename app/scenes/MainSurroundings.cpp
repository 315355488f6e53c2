#include "app/scenes/MainSurroundings.h"

#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UISideMenu.h"
#include "app/shared/AnimationCurveManager.h"
#include "app/shared/UILayoutManager.h"
#include "app/widgets/SlidePanel.h"
#include "app/widgets/SnapSlider.h"
#include "engine/core/Application.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace app {

void MainSurroundings::awake() {
    app().publish<ViewerSurroundings>(*this, engine::Wins::Last);
}

float MainSurroundings::panelShare() {
    const SlidePanel* panel = SlidePanel::Instance;
    const auto* rt = panel != nullptr ? panel->getComponent<engine::ui::RectTransform>() : nullptr;
    const float canvas = panel != nullptr ? UIScreen::rootCanvasWidth(panel->node()) : 0.0f;
    return rt != nullptr && canvas > 0.0f ? rt->size().x / canvas : 0.0f;
}

bool MainSurroundings::viewerCovered() const {
    const SlidePanel* panel = SlidePanel::Instance;
    const UISideMenu* menu = UISideMenu::Instance;
    // A panel of unknown width is taken to cover the viewer.
    const float share = panelShare();
    const bool docked = share > 0.0f && share < DOCKED_SHARE;
    const bool panelCovers = panel != nullptr && panel->IsOut() && !docked;
    return panelCovers || (menu != nullptr && menu->isOpen) || !productScreenShown();
}

bool MainSurroundings::productScreenShown() const {
    // Without the hub (a scene of the viewer alone) the viewer is the screen.
    const UIManager* hub = UIManager::Instance;
    return hub == nullptr || (hub->IsProductScreen() && !hub->showingError);
}

bool MainSurroundings::mobileLayout() const {
    return UILayoutManager::phoneLayout();
}

void MainSurroundings::selectOrbitView() {
    if (UIProductViewScreen* view = UIProductViewScreen::Instance;
        view != nullptr && view->arSlider != nullptr) {
        view->arSlider->setIsOn(true);
    }
}

bool MainSurroundings::switchToOrbitView() {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    if (view == nullptr || view->arSlider == nullptr || !view->arSlider->node().activeSelf()) {
        return false;
    }
    view->arSlider->setIsOn(true);
    return true;
}

BackgroundColor MainSurroundings::backgroundColor() const {
    const UIProductViewScreen* view = UIProductViewScreen::Instance;
    return view != nullptr ? view->currentClr : BackgroundColor::Grey;
}

engine::Sink<BackgroundColor>* MainSurroundings::backgroundColorChanges() {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    return view != nullptr ? &view->OnColorChanged : nullptr;
}

void MainSurroundings::componentViewOff() {
    if (UIProductViewScreen* view = UIProductViewScreen::Instance) {
        view->ComponentViewOff();
    }
}

engine::Sink<bool>* MainSurroundings::screenMinimizing() {
    UIManager* hub = UIManager::Instance;
    return hub != nullptr ? &hub->OnMinimizingScreen : nullptr;
}

float MainSurroundings::minimizedScreenShare() const {
    const UIManager* hub = UIManager::Instance;
    return hub != nullptr ? hub->minimizedPositionPercentage() : 0.0f;
}

float MainSurroundings::screenSlideSeconds() const {
    const UIManager* hub = UIManager::Instance;
    return hub != nullptr ? hub->screenMinimizeSpeed : 0.5f;
}

// The panel slides with the EaseInOut curve; the picture moves with it.
float MainSurroundings::dockedPanelShare() const {
    const SlidePanel* panel = SlidePanel::Instance;
    if (panel == nullptr || !panel->node().activeInHierarchy() || !productScreenShown()) {
        return 0.0f;
    }
    const float share = panelShare();
    if (share <= 0.0f || share >= DOCKED_SHARE) {
        return 0.0f;
    }
    const AnimationCurveManager* curves = AnimationCurveManager::Instance;
    const float p = panel->position();
    const float eased =
        curves != nullptr ? curves->EaseInOut.evaluate(p) : engine::math::smoothstep(0.0f, 1.0f, p);
    return share * eased;
}

engine::Vec4 MainSurroundings::safeArea() const {
    const UIProductViewScreen* view = UIProductViewScreen::Instance;
    const auto height = static_cast<float>(engine::Screen::height());
    if (view == nullptr || height <= 0.0f) {
        return ViewerSurroundings::safeArea();
    }
    // The overlay canvas's world coordinates are screen pixels; the rectangles hold their places while the
    // screen is still fading in.
    float top = height;
    float bottom = 0.0f;
    if (const engine::Node* header = view->node().find("Chrome/Header")) {
        if (const auto* rect = header->getComponent<engine::ui::RectTransform>()) {
            top = std::min(top, rect->worldCorners()[0].y);
        }
    }
    if (const engine::Node* hint = view->node().find("Chrome/Hint")) {
        if (const auto* rect = hint->getComponent<engine::ui::RectTransform>()) {
            bottom = std::max(bottom, rect->worldCorners()[1].y);
        }
    }
    if (top <= bottom) {
        return ViewerSurroundings::safeArea();
    }
    return {0.0f, bottom / height, 1.0f, (top - bottom) / height};
}

void MainSurroundings::showProductView() {
    if (UIManager* hub = UIManager::Instance) {
        hub->ShowProductView(false);
    }
}

} // namespace app
