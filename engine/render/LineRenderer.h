#pragma once

#include "engine/assets/Material.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace engine {

// A polyline drawn as a ribbon that faces the camera. The texture is stretched once along the whole line
// and then tiled and moved by the material's main-texture scale and offset, so a moving offset scrolls the
// texture along the line. Without a material it is drawn in its colours, unlit.
class LineRenderer : public Behaviour<LineRenderer> {
public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer& other);

    std::vector<Vec3> positions;
    // Positions are world coordinates; otherwise they are in the node's space.
    bool useWorldSpace = true;
    // Joins the last position back to the first.
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1.0f};
    Color endColor{1.0f};

    [[nodiscard]] int positionCount() const { return static_cast<int>(positions.size()); }
    void setPosition(int index, Vec3 position);
    void setPositions(std::vector<Vec3> points) { positions = std::move(points); }

    // The shared material, as assigned.
    [[nodiscard]] const std::shared_ptr<Material>& sharedMaterial() const { return mMaterial; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // The line's own copy, made on first use and named after the original with " (Instance)".
    std::shared_ptr<Material> material();

private:
    std::shared_ptr<Material> mMaterial;
    bool mInstanced = false;
};

} // namespace engine
