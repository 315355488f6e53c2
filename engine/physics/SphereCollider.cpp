#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine {

std::optional<RaycastHit> SphereCollider::raycast(const Ray& ray, float maxDistance) const {
    Vec3 scale = glm::abs(transform().lossyScale());
    float r = std::fabs(radius) * std::max(scale.x, std::max(scale.y, scale.z));
    if (r <= 0.0f) {
        return std::nullopt;
    }
    Vec3 c = transform().transformPoint(center);
    Vec3 oc = ray.origin - c;
    float b = glm::dot(oc, ray.direction);
    float outside = glm::dot(oc, oc) - r * r;
    if (outside <= 0.0f) {
        return std::nullopt; // starts inside
    }
    float disc = b * b - outside;
    if (b > 0.0f || disc < 0.0f) {
        return std::nullopt;
    }
    float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxDistance) {
        return std::nullopt;
    }
    return makeHit(ray, t, math::normalize(ray.point(t) - c));
}

} // namespace engine
