#pragma once

#include <vector>

namespace engine {

class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class SceneManager;

// What the loaded scenes hold for drawing this frame: the active and enabled renderers and lights, in
// scene order.
struct SceneContent {
    std::vector<MeshRenderer*> meshes;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particles;
    std::vector<Light*> lights;

    void gather(SceneManager& scenes);
};

} // namespace engine
