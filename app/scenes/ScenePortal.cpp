#include "app/scenes/ScenePortal.h"

#include "app/portal/DesktopWebViewAPI.h"
#include "app/portal/GeneralPreparer.h"
#include "app/portal/SyncAPI.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace app {

void addPortalNodes(engine::Scene& scene) {
    engine::Node* node = scene.createRoot("SyncAPI");
    // Before SyncAPI, which finds it on its node when it is created.
    node->addComponent<DesktopWebViewAPI>();
    node->addComponent<SyncAPI>();
    node->addComponent<GeneralPreparer>();
}

} // namespace app
