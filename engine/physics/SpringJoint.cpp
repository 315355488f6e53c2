#include "engine/physics/SpringJoint.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void SpringJoint::onEnable() {
    Physics::add(this);
}
void SpringJoint::onDisable() {
    Physics::remove(this);
}

void SpringJoint::setConnectedBody(RigidBody* body) {
    mConnected = Weak<RigidBody>(body);
    mConfigured = false;
}

void SpringJoint::remapReferences(const CloneMap& map) {
    RigidBody* body = mConnected.get();
    if (body != nullptr) {
        map.remap(body);
        mConnected = Weak<RigidBody>(body);
    }
}

Vec3 SpringJoint::worldAnchor() const {
    return transform().transformPoint(anchor);
}

Vec3 SpringJoint::worldConnectedAnchor() const {
    if (RigidBody* other = mConnected.get()) {
        return other->transform().transformPoint(connectedAnchor);
    }
    return connectedAnchor;
}

void SpringJoint::applyForces() {
    auto* body = getComponent<RigidBody>();
    if (body == nullptr || !body->isActiveAndEnabled()) {
        if (!mWarned) {
            Log::warning("SpringJoint on " + node().name +
                         ": there is no rigid body on its node; it does nothing");
            mWarned = true;
        }
        return;
    }
    RigidBody* other = mConnected.get();
    if (!mConfigured) {
        if (autoConfigureConnectedAnchor) {
            connectedAnchor =
                other != nullptr ? other->transform().inverseTransformPoint(worldAnchor()) : worldAnchor();
        }
        mConfigured = true;
    }

    Vec3 toOther = worldConnectedAnchor() - worldAnchor();
    float distance = glm::length(toOther);
    float stretch = 0.0f;
    if (distance > maxDistance) {
        stretch = distance - maxDistance;
    } else if (distance < minDistance) {
        stretch = distance - minDistance;
    }
    if (stretch == 0.0f || distance < 1e-6f) {
        return;
    }
    Vec3 direction = toOther / distance;
    Vec3 otherVelocity = other != nullptr ? other->velocity : Vec3{0.0f};
    float closing = glm::dot(otherVelocity - body->velocity, direction);
    Vec3 force = (spring * stretch + damper * closing) * direction;
    body->addForce(force);
    if (other != nullptr && !other->isKinematic && other->isActiveAndEnabled()) {
        other->addForce(-force);
    }
}

} // namespace engine
