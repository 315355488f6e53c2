#pragma once

#include "engine/core/Component.h"

namespace engine {

enum class ForceMode {
    Force,          // newtons, over the step: mass matters
    Impulse,        // newton-seconds, at once: mass matters
    Acceleration,   // m/s^2, over the step: mass ignored
    VelocityChange, // m/s, at once: mass ignored
};

// A body that the physics step moves. Each step reads the node's world pose (so code that moves the node
// places the body), integrates the forces of the step, gravity and drag, and writes the pose back. A
// kinematic body is only read: it moves where code puts it, and its velocity is derived from that, so
// springs attached to it see it move. No collisions are resolved.
class RigidBody : public Behaviour<RigidBody> {
public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // World units per second.
    Vec3 velocity{0.0f};
    // Radians per second about a world axis.
    Vec3 angularVelocity{0.0f};

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Turns as a solid ball of radius INERTIA_RADIUS would.
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // One step of dt seconds (the physics step calls it).
    void integrate(float dt, Vec3 gravity);

    static constexpr float INERTIA_RADIUS = 0.5f;

private:
    void onEnable() override;
    void onDisable() override;

    Vec3 mForce{0.0f};
    Vec3 mTorque{0.0f};
    Vec3 mLastPosition{0.0f};
    bool mHasLastPosition = false;
};

} // namespace engine
