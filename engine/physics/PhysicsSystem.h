#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

namespace engine {

class Application;
class Collider;
class Component;
class PointerPressHandler;
class RigidBody;
class SpringJoint;

// An application's physics world (app.physics()), which the static Physics facade acts on: the enabled
// colliders, bodies and springs, gravity, and the colliders pressed by the pointer. Made with its
// application, it steps the simulation once per fixed step (after the components' fixedUpdate) and
// dispatches the pointer in the input dispatch step; made without one (tests), whoever holds it calls
// Physics::simulate and Physics::dispatchPointer.
class PhysicsSystem {
public:
    PhysicsSystem() = default;
    explicit PhysicsSystem(Application& application);
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;
    ~PhysicsSystem();

    template <class T> struct Registry {
        std::vector<Weak<T>> items;

        void add(T* item) {
            if (std::none_of(items.begin(), items.end(),
                             [item](const Weak<T>& w) { return w.get() == item; })) {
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

    Registry<Collider> colliders;
    Registry<RigidBody> bodies;
    Registry<SpringJoint> joints;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<Pressed> pressed;

private:
    Application* mApplication = nullptr;
    int mStepSystem = 0;
    int mPointerSystem = 0;
};

} // namespace engine
