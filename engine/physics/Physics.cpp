#include "engine/physics/Physics.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PointerPressHandler.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace engine {

namespace {

// The running application's world; without one, an empty world that nothing joins.
PhysicsSystem& world() {
    static PhysicsSystem empty;
    Application* app = Application::tryCurrent();
    PhysicsSystem* w = app != nullptr ? app->find<PhysicsSystem>() : nullptr;
    return w != nullptr ? *w : empty;
}

// The world of a component's own application, if it has one.
PhysicsSystem* worldOf(const Component& c) {
    return c.app().find<PhysicsSystem>();
}

using Pressed = PhysicsSystem::Pressed;

bool inMask(int layer, std::uint32_t mask) {
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

bool contains(Vec4 rect, Vec2 p) {
    return p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.z && p.y < rect.y + rect.w;
}

} // namespace

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::optional<RaycastHit> best;
    for (Collider* c : world().colliders.live()) {
        if (!inMask(c->layer, layerMask) || !c->isActiveAndEnabled()) {
            continue;
        }
        auto hit = c->raycast(ray, maxDistance);
        if (hit && (!best || hit->distance < best->distance)) {
            best = hit;
        }
    }
    return best;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* c : world().colliders.live()) {
        if (!inMask(c->layer, layerMask) || !c->isActiveAndEnabled()) {
            continue;
        }
        if (auto hit = c->raycast(ray, maxDistance)) {
            hits.push_back(*hit);
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::raycastFromCamera(const Camera& camera, Vec2 pixel, float maxDistance,
                                                     std::uint32_t layerMask) {
    return raycast(camera.screenPointToRay(pixel), maxDistance, layerMask);
}

Vec3 Physics::gravity() {
    return world().gravity;
}
void Physics::setGravity(Vec3 g) {
    world().gravity = g;
}

void Physics::simulate(float dt) {
    PhysicsSystem& w = world();
    for (SpringJoint* j : w.joints.live()) {
        if (j->isActiveAndEnabled()) {
            j->applyForces();
        }
    }
    for (RigidBody* b : w.bodies.live()) {
        if (b->isActiveAndEnabled()) {
            b->integrate(dt, w.gravity);
        }
    }
}

void Physics::dispatchPointer() {
    PhysicsSystem& w = world();
    if (Input::getMouseButtonUp(mouse::PRIMARY)) {
        std::vector<Pressed> released = std::move(w.pressed);
        w.pressed.clear();
        for (const auto& p : released) {
            if (p.component.alive()) {
                p.handler->onPointerReleased();
            }
        }
    }
    if (!Input::getMouseButtonDown(mouse::PRIMARY)) {
        return;
    }
    Vec2 pointer = Input::mousePosition();
    std::vector<Camera*> cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        Camera* camera = *it;
        if (!contains(camera->pixelRect(), pointer)) {
            continue;
        }
        auto hit = raycastFromCamera(*camera, pointer);
        if (!hit) {
            continue;
        }
        std::vector<Pressed> receivers;
        for (const auto& c : hit->node->components()) {
            auto* handler = dynamic_cast<PointerPressHandler*>(c.get());
            if (handler != nullptr && c->isActiveAndEnabled()) {
                receivers.push_back({Weak<Component>(c.get()), handler});
            }
        }
        w.pressed = receivers;
        for (const auto& p : receivers) {
            if (p.component.alive()) {
                p.handler->onPointerPressed();
            }
        }
        return;
    }
}

void Physics::add(Collider* collider) {
    if (PhysicsSystem* w = worldOf(*collider)) {
        w->colliders.add(collider);
    }
}
void Physics::remove(Collider* collider) {
    if (PhysicsSystem* w = worldOf(*collider)) {
        w->colliders.remove(collider);
    }
}
void Physics::add(RigidBody* body) {
    if (PhysicsSystem* w = worldOf(*body)) {
        w->bodies.add(body);
    }
}
void Physics::remove(RigidBody* body) {
    if (PhysicsSystem* w = worldOf(*body)) {
        w->bodies.remove(body);
    }
}
void Physics::add(SpringJoint* joint) {
    if (PhysicsSystem* w = worldOf(*joint)) {
        w->joints.add(joint);
    }
}
void Physics::remove(SpringJoint* joint) {
    if (PhysicsSystem* w = worldOf(*joint)) {
        w->joints.remove(joint);
    }
}

} // namespace engine
