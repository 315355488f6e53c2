#pragma once

#include "engine/assets/MeshData.h"
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

// The bounding box of a mesh, in node space: its own mesh when one is set, otherwise the mesh of the
// MeshRenderer on the same node, read at every cast so that a mesh swapped later is followed. Without a
// mesh nothing is hit. Bounds are what the app's taps need of a model; triangles are not tested.
class MeshCollider : public Collider {
public:
    std::shared_ptr<const MeshData> mesh;

    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<MeshCollider>(*this);
    }
    [[nodiscard]] std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) const override;
    // The box that is cast against; empty without a mesh.
    [[nodiscard]] Bounds localBounds() const;
};

} // namespace engine
