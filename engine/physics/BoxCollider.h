#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<BoxCollider>(*this);
    }
    [[nodiscard]] std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) const override;
};

} // namespace engine
