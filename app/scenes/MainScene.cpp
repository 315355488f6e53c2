#include "app/scenes/MainScene.h"

#include "app/content/AssetBundleAPI.h"
#include "app/scenes/LaunchOptions.h"
#include "app/scenes/MainScreens.h"
#include "app/scenes/MainSurroundings.h"
#include "app/scenes/ScenePortal.h"
#include "app/scenes/SceneStartup.h"
#include "app/scenes/SceneViewer.h"
#include "app/screens/ProductViewShortcuts.h"
#include "app/shared/DeviceInfo.h"
#include "app/simulation/SimulationScene.h"
#include "app/viewer/ViewerOverlay.h"
#include "app/widgets/Toast.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace app {

void buildMainScene(engine::Scene& scene) {
    addScreens(scene);
    // What the viewer asks of the screens around it is answered here, for this scene.
    scene.createRoot("Surroundings")->addComponent<MainSurroundings>();
    addStartupServices(scene);
    scene.createRoot("AssetBundleAPI")->addComponent<AssetBundleAPI>();
    addPortalNodes(scene);
    addViewerNodes(scene);
    const auto* options = scene.application().find<LaunchOptions>();
    addSimulationNodes(scene);
    // The panel's keys (desktop) and --track; what a key did is said on screen, under the product view's
    // header.
    auto* shortcuts = scene.createRoot("ProductViewShortcuts")->addComponent<ProductViewShortcuts>();
    shortcuts->trackOnOpen = options != nullptr && options->track;
    Toast* toast = Toast::create(*createViewerOverlay(scene, "ViewerNotices", 100), 15.0f, 40.0f, 104.0f);
    shortcuts->OnNotice.add(toast, &Toast::Show);
}

} // namespace app
