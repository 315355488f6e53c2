#pragma once

namespace engine {
class Scene;
}

namespace app {

// The simulation's part of the main scene: the satellite target registry with its band satellites, the
// north finder with the satellites of the fixed site, and the satellite display's spinner.
void addSimulationNodes(engine::Scene& scene);

} // namespace app
