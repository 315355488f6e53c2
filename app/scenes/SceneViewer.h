#pragma once

namespace engine {
class Scene;
} // namespace engine

namespace app {

// The product viewer's part of the main scene: the orbit pivot and camera with its lights, the camera
// manager, the model parent with the zoom scale, the placeholder picture, the model manager and the gesture
// input.
void addViewerNodes(engine::Scene& scene);

} // namespace app
