#pragma once

namespace engine {
class ArSystem;
class Scene;
} // namespace engine

namespace app {

class ARManager;

// The AR placement's part of the main scene, after the viewer's: the session origin with the AR camera,
// the AR light, the session manager with the placement, the model handling and the shadow receiver, the
// placement indicator, the status overlay, and the templates of the plane-found effect and the shadow
// plane. Returns the session manager, which the scene's surroundings give the camera manager for its AR
// mode.
ARManager* addARNodes(engine::Scene& scene, engine::ArSystem& ar);

} // namespace app
