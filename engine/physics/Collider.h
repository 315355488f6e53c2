#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

#include <optional>

namespace engine {

class RigidBody;

// A shape on a node that ray casts hit. Only enabled colliders on nodes active in the hierarchy take part.
// Shapes are given in the node's space and follow its world transform, scale included.
class Collider : public Component {
public:
    // 0..31; ray casts can be limited to a mask of layers.
    int layer = 0;

    // The ray's first entry into the shape within maxDistance. A ray that starts inside the shape does not
    // hit it, as a ray from inside a closed surface meets no front face.
    [[nodiscard]] virtual std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) const = 0;

    // The rigid body on this node or its nearest ancestor with one.
    [[nodiscard]] RigidBody* attachedRigidbody() const;

protected:
    // Fills the hit's collider, node and rigid body.
    [[nodiscard]] RaycastHit makeHit(const Ray& ray, float distance, Vec3 normal) const;
    // Ray against a box given in node space (min/max corners); shared by the box and mesh colliders.
    [[nodiscard]] std::optional<RaycastHit> raycastLocalBox(const Ray& ray, float maxDistance, Vec3 min,
                                                            Vec3 max) const;

private:
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
