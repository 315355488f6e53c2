#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere in node space; a non-uniform scale scales the radius by its largest component.
class SphereCollider : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;

    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<SphereCollider>(*this);
    }
    [[nodiscard]] std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) const override;
};

} // namespace engine
