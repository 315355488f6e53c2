#include "app/scenes/MainSurroundings.h"

#include "app/ar/ARManager.h"
#include "app/widgets/SlidePanel.h"
#include "engine/core/Application.h"

namespace app {

void MainSurroundings::awake() {
    app().publish<ViewerSurroundings>(*this, engine::Wins::Last);
}

bool MainSurroundings::viewerCovered() const {
    const SlidePanel* panel = SlidePanel::Instance;
    return panel != nullptr && panel->IsOut();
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
