#include "app/scenes/MainScene.h"

#include "app/content/AssetBundleAPI.h"
#include "app/scenes/SceneStartup.h"
#include "app/scenes/LaunchOptions.h"
#include "app/scenes/Platform.h"
#include "app/scenes/SceneAR.h"
#include "app/scenes/SceneViewer.h"
#include "app/simulation/SimulationScene.h"
#include "engine/ar/SimulatedArSystem.h"
#include "engine/core/Scene.h"

namespace app {

void buildMainScene(engine::Scene& scene) {
    addStartupServices(scene);
    scene.createRoot("AssetBundleAPI")->addComponent<AssetBundleAPI>();
    addViewerNodes(scene);
    if (auto* ar = Platform::arSystem()) {
        addARNodes(scene, *ar);
    }
    addSimulationNodes(scene, LaunchOptions::current().track);
}

} // namespace app
