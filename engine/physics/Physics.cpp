#include "engine/physics/Physics.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PointerPressHandler.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace engine {

namespace {

template <class T> struct Registry {
    std::vector<Weak<T>> items;

    void add(T* item) {
        if (std::none_of(items.begin(), items.end(), [item](const Weak<T>& w) { return w.get() == item; })) {
            items.emplace_back(item);
        }
    }
    void remove(T* item) {
        std::erase_if(items, [item](const Weak<T>& w) { return w.get() == item || !w.alive(); });
    }
    // The live items, in the order they were enabled.
    std::vector<T*> live() {
        std::erase_if(items, [](const Weak<T>& w) { return !w.alive(); });
        std::vector<T*> out;
        out.reserve(items.size());
        for (const auto& w : items) {
            out.push_back(w.get());
        }
        return out;
    }
};

struct Pressed {
    Weak<Component> component;
    PointerPressHandler* handler = nullptr;
};

struct World {
    Registry<Collider> colliders;
    Registry<RigidBody> bodies;
    Registry<SpringJoint> joints;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<Pressed> pressed;
};

World& world() {
    static World w;
    return w;
}

struct Installation {
    Application* app = nullptr;
    int stepSystem = 0;
    int pointerSystem = 0;
    ScopedConnection appGone;
};

Installation& installation() {
    static Installation i;
    return i;
}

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
    World& w = world();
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
    World& w = world();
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

void Physics::install(Application& app) {
    uninstall();
    Installation& i = installation();
    i.app = &app;
    i.stepSystem = app.addSystem(FrameStep::Physics, [] { Physics::simulate(Time::fixedDeltaTime()); });
    i.pointerSystem = app.addSystem(FrameStep::InputDispatch, [] { Physics::dispatchPointer(); });
    i.appGone = app.quitRequested.connect([] {
        installation().app = nullptr;
        world().pressed.clear();
    });
}

void Physics::uninstall() {
    Installation& i = installation();
    if (i.app != nullptr) {
        i.app->removeSystem(i.stepSystem);
        i.app->removeSystem(i.pointerSystem);
    }
    i.app = nullptr;
    i.stepSystem = i.pointerSystem = 0;
    i.appGone.disconnect();
    world().pressed.clear();
}

void Physics::add(Collider* collider) {
    world().colliders.add(collider);
}
void Physics::remove(Collider* collider) {
    world().colliders.remove(collider);
}
void Physics::add(RigidBody* body) {
    world().bodies.add(body);
}
void Physics::remove(RigidBody* body) {
    world().bodies.remove(body);
}
void Physics::add(SpringJoint* joint) {
    world().joints.add(joint);
}
void Physics::remove(SpringJoint* joint) {
    world().joints.remove(joint);
}

} // namespace engine
