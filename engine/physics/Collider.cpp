#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

#include <cmath>

namespace engine {

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

RigidBody* Collider::attachedRigidbody() const {
    return node().getComponentInParent<RigidBody>();
}

void Collider::onEnable() {
    Physics::add(this);
}
void Collider::onDisable() {
    Physics::remove(this);
}

RaycastHit Collider::makeHit(const Ray& ray, float distance, Vec3 normal) const {
    RaycastHit hit;
    hit.point = ray.point(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    hit.node = &node();
    hit.rigidbody = attachedRigidbody();
    return hit;
}

std::optional<RaycastHit> Collider::raycastLocalBox(const Ray& ray, float maxDistance, Vec3 min,
                                                    Vec3 max) const {
    Mat4 toLocal = transform().worldToLocal();
    Vec3 o{toLocal * Vec4(ray.origin, 1.0f)};
    Vec3 d{toLocal * Vec4(ray.direction, 0.0f)};
    if (!finite(o) || !finite(d)) {
        return std::nullopt; // a node scaled to zero has no volume to hit
    }
    // Slabs in node space. The local ray is the world ray mapped affinely, so its parameter is still the
    // world distance along the (unit) world direction.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < min[a] || o[a] > max[a]) {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (min[a] - o[a]) / d[a];
        float t2 = (max[a] - o[a]) / d[a];
        float sign = -1.0f; // entering through the min face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = a;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
    }
    if (enterAxis < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxDistance) {
        return std::nullopt;
    }
    Vec3 localNormal{0.0f};
    localNormal[enterAxis] = enterSign;
    // Normals map with the inverse transpose of node-to-world, which is the transpose of world-to-node.
    Vec3 normal = math::normalize(Vec3(glm::transpose(glm::mat3(toLocal)) * localNormal));
    return makeHit(ray, tEnter, normal);
}

} // namespace engine
