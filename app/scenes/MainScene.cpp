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
#include "app/screens/ProductViewShortcuts.h"
#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/shared/DeviceInfo.h"
#include "app/simulation/SatelliteCanvasGroup.h"
#include "app/simulation/SatelliteInfoWindow.h"
#include "app/simulation/SimulationScene.h"
#include "app/simulation/SkyOverlay.h"
#include "app/simulation/SkyPlacement.h"
#include "app/viewer/ViewerOverlay.h"
#include "app/widgets/Toast.h"
#include "engine/ar/SimulatedArSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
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
    addSimulationNodes(scene);
    // The product view's satellite card names the satellite in the satellite view: no caption over it.
    const UIProductViewScreen* view = nullptr;
    SatelliteCanvasGroup* name = nullptr;
    for (engine::Node* root : scene.roots()) {
        view = view != nullptr ? view : root->getComponentInChildren<UIProductViewScreen>(true);
        name = name != nullptr ? name : root->getComponentInChildren<SatelliteCanvasGroup>(true);
    }
    if (view != nullptr && view->satInfo != nullptr && name != nullptr) {
        name->nameShownBy = &view->satInfo->node();
    }
    // The panel's keys (desktop) and --track; what a key did is said on screen, under the product view's
    // header.
    auto* shortcuts = scene.createRoot("ProductViewShortcuts")->addComponent<ProductViewShortcuts>();
    shortcuts->trackOnOpen = options != nullptr && options->track;
    Toast* toast = Toast::create(*createViewerOverlay(scene, "ViewerNotices", 100), 15.0f, 40.0f, 104.0f);
    shortcuts->OnNotice.add(toast, &Toast::Show);
    // The sky's problems (a bad site, a lost gpsd fix, a satellite that cannot be aimed at) in the same
    // toast.
    if (auto* sky = scene.findFirst<SkyPlacement>()) {
        sky->OnNotice.add(toast, &Toast::Show);
    }
    // The site, the look angles and the pointing chart, under the product view's header.
    SkyOverlay* skyOverlay = SkyOverlay::create(*createViewerOverlay(scene, "SkyInfo", 20), 110.0f);
    skyOverlay->viewShown = [] {
        const UIManager* hub = UIManager::Instance;
        return hub != nullptr && hub->currentScreen != nullptr &&
               hub->currentScreen->node().name == "ProductView";
    };
}

} // namespace app
