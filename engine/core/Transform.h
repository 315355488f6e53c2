/*
 * Holds a node's position, rotation and scale and offers them in local and in world terms. The
 * local accessors touch the fields directly, while the world ones walk up through the parents, so
 * in deep trees it pays to keep a world result rather than ask again.
 */
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Node;

// Placement of a node relative to its parent. World values are derived through the parent chain.
class Transform {
public:
    explicit Transform(Node& node) : mNode(&node) {}

    [[nodiscard]] Vec3 localPosition() const { return mPosition; }
    [[nodiscard]] Quat localRotation() const { return mRotation; }
    [[nodiscard]] Vec3 localScale() const { return mScale; }
    [[nodiscard]] Vec3 localEulerAngles() const;
    void setLocalPosition(Vec3 p) { mPosition = p; }
    // Normalised on the way in, because the world rotation and the direction methods expect a unit
    // quaternion.
    void setLocalRotation(const Quat& q) { mRotation = glm::normalize(q); }
    void setLocalScale(Vec3 s) { mScale = s; }
    void setLocalEulerAngles(Vec3 degrees);

    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    [[nodiscard]] Vec3 eulerAngles() const;
    [[nodiscard]] Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(const Quat& world);
    void setEulerAngles(Vec3 degrees);

    [[nodiscard]] Vec3 right() const;
    [[nodiscard]] Vec3 up() const;
    [[nodiscard]] Vec3 forward() const;

    // local = local * angleAxis(degrees, axis)
    void rotate(Vec3 axis, float degrees);
    // The delta is in the parent's space: this node's own rotation and scale don't affect it.
    void translate(Vec3 delta) { mPosition += delta; }
    void lookAt(Vec3 point, Vec3 up = math::UP);

    [[nodiscard]] Mat4 localMatrix() const;
    [[nodiscard]] Mat4 localToWorld() const;
    [[nodiscard]] Mat4 worldToLocal() const;
    [[nodiscard]] Vec3 transformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 inverseTransformPoint(Vec3 world) const;
    [[nodiscard]] Vec3 transformDirection(Vec3 local) const;
    [[nodiscard]] Vec3 inverseTransformDirection(Vec3 world) const;

    void copyLocalFrom(const Transform& other);

private:
    friend class Node;
    [[nodiscard]] const Transform* parent() const;

    // Not owned; parent() goes through it to reach the tree.
    Node* mNode;
    Vec3 mPosition{0.0f};
    // The identity rotation, with w first.
    Quat mRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 mScale{1.0f};
};

} // namespace engine
