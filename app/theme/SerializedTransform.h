#pragma once

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace app {

// One stored layout of a 3D node: local position, rotation and scale. Zero position and scale with no
// rotation stand for "none".
struct SerializedTransform {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 scale{0.0f};

    void ApplyToTransform(engine::Node& node) const;
    void SetFromTransform(const engine::Node& node);
    [[nodiscard]] bool AllValuesAreZero() const;
};

} // namespace app
