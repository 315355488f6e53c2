#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/MeshData.h"
#include "engine/assets/Texture.h"
#include "engine/core/Node.h"

#include <memory>

namespace engine {

// Simple meshes in the engine's frame (left-handed, y up): front faces wound clockwise seen from the front,
// uv (0, 0) at the top left of a picture, as the model archives have them.
class Primitives {
public:
    // A cube of the given edge length centred on the origin.
    [[nodiscard]] static std::shared_ptr<MeshData> cube(float size = 1.0f);
    // A width x height rectangle in the xy plane, facing -z (towards a camera that looks along +z).
    [[nodiscard]] static std::shared_ptr<MeshData> quad(float width = 1.0f, float height = 1.0f);
    // A flat square on the xz plane, facing up.
    [[nodiscard]] static std::shared_ptr<MeshData> plane(float size = 1.0f);
    [[nodiscard]] static std::shared_ptr<MeshData> sphere(float radius = 0.5f, int segments = 32);

    // A picture on a quad: a child node "Picture" under parent with a mesh renderer showing the texture
    // unlit, width world units wide and as high as the texture's aspect asks.
    static Node* picture(Node* parent, std::shared_ptr<Texture> texture, float width = 1.0f);
};

} // namespace engine
