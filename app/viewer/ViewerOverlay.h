#pragma once

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace app {

// A canvas over the 3D view for what the viewer and the simulation draw on the screen themselves (the
// offline card, notices, labels that follow a point of the scene), in the screen's density-independent
// units: 160 dots per inch make one unit, as Android's dp, and a desktop screen draws at its pixel size.
// order places it among the other overlays. Returns its node, whose rectangle is the whole screen.
engine::Node* createViewerOverlay(engine::Scene& scene, const char* name, int order);

} // namespace app
