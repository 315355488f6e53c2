#include "app/viewer/ModelFraming.h"

#include "app/viewer/Scenery.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace app {

using engine::Bounds;
using engine::Vec2;
using engine::Vec3;

namespace {

bool inScenery(engine::Node& node, const engine::Node& root) {
    for (engine::Node* n = &node; n != nullptr; n = n->parent()) {
        if (n->getComponent<Scenery>() != nullptr) {
            return true;
        }
        if (n == &root) {
            break;
        }
    }
    return false;
}

} // namespace

std::vector<Vec3> ModelFraming::localPoints(engine::Node& root) {
    std::vector<Vec3> points;
    const engine::Mat4 toRoot = root.transform.worldToLocal();
    for (auto* renderer : root.getComponentsInChildren<engine::MeshRenderer>(false)) {
        if (!renderer->enabled() || renderer->mesh == nullptr || inScenery(renderer->node(), root)) {
            continue;
        }
        const engine::Mat4 m = toRoot * renderer->transform().localToWorld();
        for (const Vec3& p : renderer->mesh->positions) {
            points.emplace_back(m * engine::Vec4(p, 1.0f));
        }
    }
    return points;
}

Bounds ModelFraming::boundsOf(const std::vector<Vec3>& points) {
    Bounds box;
    for (const Vec3& p : points) {
        box.encapsulate(p);
    }
    return box;
}

Bounds ModelFraming::localBounds(engine::Node& root) {
    return boundsOf(localPoints(root));
}

std::array<Vec3, 8> ModelFraming::corners(const Bounds& box, const engine::Mat4& m) {
    std::array<Vec3, 8> out{};
    for (int i = 0; i < 8; ++i) {
        const Vec3 c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                     (i & 4) ? box.max.z : box.min.z};
        out[static_cast<std::size_t>(i)] = Vec3(m * engine::Vec4(c, 1.0f));
    }
    return out;
}

Vec2 ModelFraming::usableHalfExtent(const View& view) {
    const engine::Vec4& s = view.safeArea;
    // The camera looks at the centre of the view: the safe area counts as far as it reaches on both sides.
    const float halfX = 2.0f * std::min(s.x + s.z - 0.5f, 0.5f - s.x);
    const float halfY = 2.0f * std::min(s.y + s.w - 0.5f, 0.5f - s.y);
    // The margin is a share of the shorter side, in each axis's own units.
    const float shorter = std::min(view.aspect, 1.0f);
    const float marginX = 2.0f * view.margin * shorter / view.aspect;
    const float marginY = 2.0f * view.margin * shorter;
    // However the layout crowds the view, a fit keeps some room to show the model in.
    return {std::max(halfX - marginX, 0.1f), std::max(halfY - marginY, 0.1f)};
}

float ModelFraming::fitDistance(const std::vector<Vec3>& points, Vec3 centre, engine::Quat rotation,
                                const View& view) {
    const float tanY = std::tan(0.5f * view.fieldOfView * engine::math::DEG2RAD);
    const float tanX = tanY * view.aspect;
    const Vec2 half = usableHalfExtent(view);
    const Vec3 right = rotation * Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    float distance = 0.0f;
    float nearest = 0.0f;
    for (const Vec3& point : points) {
        const Vec3 r = point - centre;
        const float depth = glm::dot(r, forward);
        // A point at depth z in front of the centre is seen from distance d at depth d + z: it fits while
        // its sideways offset stays within (d + z) times the usable tangent.
        distance = std::max(distance, std::abs(glm::dot(r, right)) / (half.x * tanX) - depth);
        distance = std::max(distance, std::abs(glm::dot(r, up)) / (half.y * tanY) - depth);
        nearest = std::max(nearest, -depth);
    }
    // Never inside the box.
    return std::max(distance, nearest * 1.05f);
}

} // namespace app
