#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {
class LineRenderer;
class Material;
} // namespace engine

namespace app {

// Scrolls the texture of the line renderer on its node along the line, speed texture widths per second.
// On a node without a line (a sea) it scrolls the textures of the meshes below it the same way: a surface
// that moves for the price of a texture offset.
class OffsetTiling : public engine::Behaviour<OffsetTiling> {
public:
    engine::LineRenderer* lr = nullptr;
    float speed = 0.1f;

    void remapReferences(const engine::CloneMap& map) override { map.remap(lr); }

private:
    void awake() override;
    void start() override;
    void update() override;

    // The textured materials of the meshes below, as their renderers' own copies.
    std::vector<std::shared_ptr<engine::Material>> mSurfaces;
};

} // namespace app
