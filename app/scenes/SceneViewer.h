#pragma once

namespace engine {
class ComponentRegistry;
class Scene;
} // namespace engine

namespace app {

// The product viewer's part of the main scene: the orbit pivot and camera with its lights, the camera
// manager, the model parent with the zoom scale, the placeholder picture, the model manager and the gesture
// input. Also registers the viewer's archive components.
void addViewerNodes(engine::Scene& scene);

// Factories for the components that model archives carry and the viewer owns: IsolationObject (its
// framing and placement fields), ProductInformation, MaterialTexture and OffsetTiling.
void registerViewerComponents(engine::ComponentRegistry& registry);

} // namespace app
