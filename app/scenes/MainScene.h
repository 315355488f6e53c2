#pragma once

namespace engine {
class Scene;
}

namespace app {

// Creates the main scene's nodes and components. The hub, the product view screen and the layout manager
// come first, because other components read their Instance when they are created.
void buildMainScene(engine::Scene& scene);

} // namespace app
