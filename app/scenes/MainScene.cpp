#include "app/scenes/MainScene.h"

#include "app/content/AssetBundleAPI.h"
#include "app/scenes/SceneStartup.h"
#include "app/scenes/SceneViewer.h"
#include "engine/core/Scene.h"

namespace app {

void buildMainScene(engine::Scene& scene) {
    addStartupServices(scene);
    scene.createRoot("AssetBundleAPI")->addComponent<AssetBundleAPI>();
    addViewerNodes(scene);
}

} // namespace app
