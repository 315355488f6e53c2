#pragma once

namespace engine {
class Scene;
}

namespace app {

class TrackingControls;

// The simulation's part of the main scene: the satellite target registry with its band satellites, the
// north finder with the satellites of the fixed site, the satellite display's spinner, and, for --track
// runs, the keyboard controls of the tracking simulation (returned, so that the scene can show their
// notices; null without them).
TrackingControls* addSimulationNodes(engine::Scene& scene, bool trackingControls);

} // namespace app
