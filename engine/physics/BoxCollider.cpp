#include "engine/physics/BoxCollider.h"

namespace engine {

std::optional<RaycastHit> BoxCollider::raycast(const Ray& ray, float maxDistance) const {
    Vec3 half = glm::abs(size) * 0.5f;
    return raycastLocalBox(ray, maxDistance, center - half, center + half);
}

} // namespace engine
