/*
 * Converts a node's placement between local values and world space. Only the local position,
 * rotation and scale are stored: world reads climb the parent chain recursively, and world writes
 * turn the value into the parent's space before storing it. Nothing is cached, so a change to an
 * ancestor shows in the next read, and the cost grows with the depth of the node.
 */
#include "engine/core/Transform.h"

#include "engine/core/Node.h"

namespace engine {

const Transform* Transform::parent() const {
    Node* p = mNode->parent();
    return p != nullptr ? &p->transform : nullptr;
}

Vec3 Transform::localEulerAngles() const {
    return math::eulerAngles(mRotation);
}

void Transform::setLocalEulerAngles(Vec3 degrees) {
    mRotation = math::euler(degrees);
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p != nullptr ? p->transformPoint(mPosition) : mPosition;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    // The parent's rotation stands on the left, so the local one applies first. Normalising stops
    // rounding errors from building up along the chain.
    return p != nullptr ? glm::normalize(p->rotation() * mRotation) : mRotation;
}

Vec3 Transform::eulerAngles() const {
    return math::eulerAngles(rotation());
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p != nullptr ? p->lossyScale() * mScale : mScale;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    mPosition = p != nullptr ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    // Solves parent * local = world for local. Under a parent turned 30 degrees about y, a world
    // turn of 90 about y is stored as 60.
    mRotation = glm::normalize(p != nullptr ? math::inverse(p->rotation()) * world : world);
}

void Transform::setEulerAngles(Vec3 degrees) {
    setRotation(math::euler(degrees));
}

Vec3 Transform::right() const {
    return rotation() * math::RIGHT;
}
Vec3 Transform::up() const {
    return rotation() * math::UP;
}
Vec3 Transform::forward() const {
    return rotation() * math::FORWARD;
}

void Transform::rotate(Vec3 axis, float degrees) {
    mRotation = glm::normalize(mRotation * math::angleAxis(degrees, axis));
}

void Transform::lookAt(Vec3 point, Vec3 up) {
    Vec3 dir = point - position();
    // This is a squared length, so the limit is a distance of 1e-6. A point that close gives no
    // usable direction, and the rotation stays as it was.
    if (glm::dot(dir, dir) < 1e-12f) {
        return;
    }
    setRotation(math::lookRotation(dir, up));
}

Mat4 Transform::localMatrix() const {
    return math::trs(mPosition, mRotation, mScale);
}

Mat4 Transform::localToWorld() const {
    const Transform* p = parent();
    return p != nullptr ? p->localToWorld() * localMatrix() : localMatrix();
}

Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

Vec3 Transform::transformDirection(Vec3 local) const {
    return rotation() * local;
}

Vec3 Transform::inverseTransformDirection(Vec3 world) const {
    return math::inverse(rotation()) * world;
}

void Transform::copyLocalFrom(const Transform& other) {
    // mNode is left alone: this transform stays on its own node and under its own parent.
    mPosition = other.mPosition;
    mRotation = other.mRotation;
    mScale = other.mScale;
}

} // namespace engine
