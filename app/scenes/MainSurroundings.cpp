#include "app/scenes/MainSurroundings.h"

#include "app/ar/ARManager.h"
#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UISideMenu.h"
#include "app/shared/UILayoutManager.h"
#include "app/widgets/SlidePanel.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace app {

void MainSurroundings::awake() {
    app().publish<ViewerSurroundings>(*this, engine::Wins::Last);
}

bool MainSurroundings::viewerCovered() const {
    const SlidePanel* panel = SlidePanel::Instance;
    const UISideMenu* menu = UISideMenu::Instance;
    return (panel != nullptr && panel->IsOut()) || (menu != nullptr && menu->isOpen) || !productScreenShown();
}

bool MainSurroundings::productScreenShown() const {
    // Without the hub (a scene of the viewer alone) the viewer is the screen.
    const UIManager* hub = UIManager::Instance;
    return hub == nullptr || (hub->IsProductScreen() && !hub->showingError);
}

bool MainSurroundings::mobileLayout() const {
    return UILayoutManager::phoneLayout();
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

void MainSurroundings::toggleAR(bool on) {
    if (ARManager* manager = arManager.get()) {
        manager->ToggleAR(on);
    }
}

engine::Camera* MainSurroundings::arCamera() const {
    const ARManager* manager = arManager.get();
    return manager != nullptr ? manager->GetARCamera() : nullptr;
}

} // namespace app
