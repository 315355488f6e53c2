#pragma once

// The physics world: ray casts against colliders, the fixed-step simulation of rigid bodies and springs,
// and pointer press and release on colliders. A static facade over the running application's
// PhysicsSystem (app.add<PhysicsSystem>() where the run is set up); without one, nothing is hit.
//
// The system hooks into the frame loop: one simulation step per fixed step (after the
// components' fixedUpdate), and the pointer in the input dispatch step -- in the frame the primary button
// is pressed, a ray through the pointer from each rendering camera, the highest depth first; the first
// camera whose ray hits a collider delivers "pressed" to the PointerPressHandler components on the hit
// collider's node; in the frame the button is released they receive "released".

#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Application;
class Camera;
class Collider;
class RigidBody;
class SpringJoint;

class Physics {
public:
    static constexpr std::uint32_t ALL_LAYERS = 0xffffffffu;
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance on a collider whose layer is in layerMask.
    static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                             std::uint32_t layerMask = ALL_LAYERS);
    // Every hit, nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                              std::uint32_t layerMask = ALL_LAYERS);
    // Through a screen pixel (from the bottom left) of a camera.
    static std::optional<RaycastHit> raycastFromCamera(const Camera& camera, Vec2 pixel,
                                                       float maxDistance = INFINITE_DISTANCE,
                                                       std::uint32_t layerMask = ALL_LAYERS);

    static Vec3 gravity();
    static void setGravity(Vec3 g);

    // One simulation step of dt seconds: springs, then every dynamic body.
    static void simulate(float dt);
    // The input dispatch step's pointer work.
    static void dispatchPointer();

    // The components keep the world's lists themselves, while they are enabled on active nodes.
    static void add(Collider* collider);
    static void remove(Collider* collider);
    static void add(RigidBody* body);
    static void remove(RigidBody* body);
    static void add(SpringJoint* joint);
    static void remove(SpringJoint* joint);
};

} // namespace engine
