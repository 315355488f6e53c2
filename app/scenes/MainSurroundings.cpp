#include "app/scenes/MainSurroundings.h"

#include "app/ar/ARManager.h"
#include "app/screens/UIManager.h"
#include "app/screens/UISideMenu.h"
#include "app/shared/UILayoutManager.h"
#include "app/widgets/SlidePanel.h"
#include "engine/core/Application.h"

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
