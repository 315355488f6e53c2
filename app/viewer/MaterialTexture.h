#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class Material;
class Texture;
} // namespace engine

namespace app {

// Puts a texture and surface values on one material of the mesh renderer on its node, through the
// renderer's own copy of that material so that other users of the shared material stay as they are.
class MaterialTexture : public engine::Behaviour<MaterialTexture> {
public:
    std::shared_ptr<engine::Texture> texture;
    float metallic = 0.0f;                 // 0..1
    float smoothness = 0.65f;              // 0..1
    std::shared_ptr<engine::Material> mat; // optional: the renderer's first material
    std::shared_ptr<engine::Material> instanceMat;
    // Archive models name their texture by its index among the archive's textures; it is looked up in the
    // loaded archive when no texture is set. -1: none.
    int textureIndex = -1;

private:
    void start() override;
    void onDestroy() override;
};

} // namespace app
