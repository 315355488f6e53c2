#include "engine/physics/MeshCollider.h"

#include "engine/assets/MeshRenderer.h"

namespace engine {

Bounds MeshCollider::localBounds() const {
    const MeshData* m = mesh.get();
    if (m == nullptr) {
        if (const auto* r = node().getComponent<MeshRenderer>()) {
            m = r->mesh.get();
        }
    }
    if (m == nullptr) {
        return Bounds{};
    }
    if (m->bounds.empty() && !m->positions.empty()) {
        // Meshes built by code may not have computed their bounds yet.
        Bounds b;
        for (const auto& p : m->positions) {
            b.encapsulate(p);
        }
        return b;
    }
    return m->bounds;
}

std::optional<RaycastHit> MeshCollider::raycast(const Ray& ray, float maxDistance) const {
    Bounds b = localBounds();
    if (b.empty()) {
        return std::nullopt;
    }
    return raycastLocalBox(ray, maxDistance, b.min, b.max);
}

} // namespace engine
