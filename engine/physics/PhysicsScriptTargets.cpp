#include "engine/physics/PhysicsScriptTargets.h"

#include "engine/core/Node.h"
#include "engine/input/ScriptTargets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

#include <array>
#include <limits>
#include <vector>

namespace engine {

namespace {

bool inside(const Vec4& rect, Vec2 p) {
    return p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.z && p.y < rect.y + rect.w;
}

// The collider's box in its node's space.
bool localBox(const Collider& c, Vec3& lo, Vec3& hi) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        lo = box->center - box->size * 0.5f;
        hi = box->center + box->size * 0.5f;
        return true;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        lo = sphere->center - Vec3(sphere->radius);
        hi = sphere->center + Vec3(sphere->radius);
        return true;
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        Bounds b = mesh->localBounds();
        if (!b.empty()) {
            lo = b.min;
            hi = b.max;
            return true;
        }
    }
    // Aimed at by the node's origin.
    lo = hi = Vec3(0.0f);
    return true;
}

std::optional<Result<Vec4>> locate(Node& node) {
    Collider* collider = nullptr;
    for (auto* c : node.getComponents<Collider>()) {
        if (c->isActiveAndEnabled()) {
            collider = c;
            break;
        }
    }
    if (collider == nullptr) {
        return std::nullopt;
    }
    Vec3 lo;
    Vec3 hi;
    localBox(*collider, lo, hi);
    const Transform& t = node.transform;
    // The camera drawn last that has the collider in front of it and on its screen, as the pointer's press
    // searches; else the first that has it in front (its outline lies off the screen).
    std::optional<Vec4> offScreen;
    std::vector<Camera*> cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        Camera* camera = *it;
        Vec2 mn(std::numeric_limits<float>::max());
        Vec2 mx(std::numeric_limits<float>::lowest());
        bool inFront = true;
        for (int i = 0; i < 8; ++i) {
            Vec3 corner{(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z};
            Vec3 s = camera->worldToScreenPoint(t.transformPoint(corner));
            inFront = inFront && s.z > 0.0f;
            mn = glm::min(mn, Vec2(s));
            mx = glm::max(mx, Vec2(s));
        }
        // Centred on the shape's own centre, which under perspective is not the middle of its outline.
        Vec3 c = camera->worldToScreenPoint(t.transformPoint((lo + hi) * 0.5f));
        Vec2 half = (mx - mn) * 0.5f;
        Vec4 rect{c.x - half.x, c.y - half.y, half.x * 2.0f, half.y * 2.0f};
        if (inFront && c.z > 0.0f) {
            if (inside(camera->pixelRect(), Vec2(c))) {
                return Result<Vec4>(rect);
            }
            if (!offScreen) {
                offScreen = rect;
            }
        }
    }
    if (offScreen) {
        return Result<Vec4>(*offScreen);
    }
    return Result<Vec4>::failure("no camera draws it");
}

Node* hitAt(Vec2 point) {
    std::vector<Camera*> cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if (!inside((*it)->pixelRect(), point)) {
            continue;
        }
        if (auto hit = Physics::raycastFromCamera(**it, point)) {
            return hit->node;
        }
    }
    return nullptr;
}

} // namespace

int addPhysicsScriptTargets(ScriptTargets& targets) {
    return targets.add({locate, hitAt, "collider"}, 10);
}

} // namespace engine
