#include "engine/physics/RigidBody.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace engine {

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void RigidBody::onEnable() {
    mHasLastPosition = false;
    Physics::add(this);
}

void RigidBody::onDisable() {
    Physics::remove(this);
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    float m = mass > 0.0f ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        mForce += force;
        break;
    case ForceMode::Acceleration:
        mForce += force * m;
        break;
    case ForceMode::Impulse:
        velocity += force / m;
        break;
    case ForceMode::VelocityChange:
        velocity += force;
        break;
    }
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    float m = mass > 0.0f ? mass : 1.0f;
    float inertia = 0.4f * m * INERTIA_RADIUS * INERTIA_RADIUS;
    switch (mode) {
    case ForceMode::Force:
        mTorque += torque;
        break;
    case ForceMode::Acceleration:
        mTorque += torque * inertia;
        break;
    case ForceMode::Impulse:
        angularVelocity += torque / inertia;
        break;
    case ForceMode::VelocityChange:
        angularVelocity += torque;
        break;
    }
}

void RigidBody::integrate(float dt, Vec3 gravity) {
    Transform& t = transform();
    Vec3 position = t.position();
    if (dt <= 0.0f) {
        mForce = mTorque = Vec3{0.0f};
        return;
    }
    if (isKinematic) {
        velocity = mHasLastPosition ? (position - mLastPosition) / dt : Vec3{0.0f};
        mLastPosition = position;
        mHasLastPosition = true;
        mForce = mTorque = Vec3{0.0f};
        return;
    }
    float m = mass > 0.0f ? mass : 1.0f;
    float inertia = 0.4f * m * INERTIA_RADIUS * INERTIA_RADIUS;

    // Semi-implicit Euler: velocities first, then positions with the new velocities; stable for the
    // stiff-ish springs the scenes use at the 0.02 s step.
    Vec3 acceleration = mForce / m + (useGravity ? gravity : Vec3{0.0f});
    velocity += acceleration * dt;
    velocity /= 1.0f + std::max(0.0f, drag) * dt;
    angularVelocity += mTorque / inertia * dt;
    angularVelocity /= 1.0f + std::max(0.0f, angularDrag) * dt;
    mForce = mTorque = Vec3{0.0f};

    if (!finite(velocity) || !finite(angularVelocity)) {
        Log::warning("RigidBody on " + node().name +
                     ": the motion diverged (spring too stiff for the step?); the body is stopped");
        velocity = angularVelocity = Vec3{0.0f};
        return;
    }
    t.setPosition(position + velocity * dt);
    float speed = glm::length(angularVelocity);
    if (speed > 1e-9f) {
        Quat turn = glm::angleAxis(speed * dt, angularVelocity / speed);
        t.setRotation(turn * t.rotation());
    }
    mLastPosition = t.position();
    mHasLastPosition = true;
}

} // namespace engine
