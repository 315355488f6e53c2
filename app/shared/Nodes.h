#pragma once

// Small helpers on scene nodes that the app's components share.

#include "engine/core/Node.h"

#include <cstddef>
#include <vector>

namespace app {

// Turns a spinner's rings for one frame: ring i (from 0) about its own z axis by
// (+1 for odd i, -1 for even i) x speed x difference x (i + 1) x dt degrees, so that neighbours turn in
// opposite directions, each faster than the one before. Rings that are gone are skipped.
inline void turnRings(const std::vector<engine::Node*>& rings, float speed, float difference, float dt) {
    for (std::size_t i = 0; i < rings.size(); ++i) {
        if (rings[i] == nullptr) {
            continue;
        }
        float sign = i % 2 == 1 ? 1.0f : -1.0f;
        rings[i]->transform.rotate(engine::math::FORWARD,
                                   sign * speed * difference * static_cast<float>(i + 1) * dt);
    }
}

// Shows or hides a node that the scene may not have set.
inline void showNode(engine::Node* node, bool on) {
    if (node != nullptr) {
        node->setActive(on);
    }
}

} // namespace app
