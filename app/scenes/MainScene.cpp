#include "app/scenes/MainScene.h"

#include "app/ar/ARManager.h"
#include "app/content/AssetBundleAPI.h"
#include "app/scenes/LaunchOptions.h"
#include "app/scenes/MainScreens.h"
#include "app/scenes/MainSurroundings.h"
#include "app/scenes/SceneAR.h"
#include "app/scenes/ScenePortal.h"
#include "app/scenes/SceneStartup.h"
#include "app/scenes/SceneViewer.h"
#include "app/simulation/SimulationScene.h"
#include "app/simulation/TrackingControls.h"
#include "app/viewer/ViewerOverlay.h"
#include "app/widgets/Toast.h"
#include "engine/ar/SimulatedArSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"

namespace app {

void buildMainScene(engine::Scene& scene) {
    addScreens(scene);
    // What the viewer asks of the screens around it is answered here, for this scene.
    auto* surroundings = scene.createRoot("Surroundings")->addComponent<MainSurroundings>();
    addStartupServices(scene);
    scene.createRoot("AssetBundleAPI")->addComponent<AssetBundleAPI>();
    addPortalNodes(scene);
    addViewerNodes(scene);
    if (auto* ar = scene.application().find<engine::SimulatedArSystem>()) {
        surroundings->arManager = addARNodes(scene, *ar);
    }
    const auto* options = scene.application().find<LaunchOptions>();
    if (auto* controls = addSimulationNodes(scene, options != nullptr && options->track)) {
        // The keys of the tracking simulation say what they did on screen, under the product view's header.
        Toast* toast = Toast::create(*createViewerOverlay(scene, "ViewerNotices", 100), 15.0f, 40.0f, 104.0f);
        controls->OnNotice.add(toast, &Toast::Show);
    }
}

} // namespace app
