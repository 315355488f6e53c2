#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Node;
class RigidBody;

// Where a ray met a collider.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    // From the ray's origin, in world units.
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The collider's own node (not the node of the rigid body it may belong to).
    Node* node = nullptr;
    // The rigid body on the collider's node or its nearest ancestor with one; null when none.
    RigidBody* rigidbody = nullptr;
};

} // namespace engine
