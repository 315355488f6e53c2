#pragma once

namespace engine {
class ArSystem;
class Scene;
} // namespace engine

namespace app {

// The AR placement's part of the main scene, after the viewer's: the session origin with the AR camera,
// the AR light, the session manager with the placement, the model handling and the shadow receiver, the
// placement indicator, the status overlay, and the templates of the plane-found effect and the shadow
// plane. Connects the camera manager's AR mode to the session manager.
void addARNodes(engine::Scene& scene, engine::ArSystem& ar);

} // namespace app
