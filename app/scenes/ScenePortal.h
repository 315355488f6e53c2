#pragma once

namespace engine {
class Scene;
}

namespace app {

// The partner portal service in the main scene: SyncAPI with the desktop web view wrapper beside it, and
// the background sign-in of the next launch.
void addPortalNodes(engine::Scene& scene);

} // namespace app
