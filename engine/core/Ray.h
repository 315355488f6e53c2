#pragma once

#include "engine/core/Math.h"

namespace engine {

// A half line: camera rays through screen points (render), ray casts against colliders (physics) and AR
// planes. The direction is kept normalised so that distances along the ray are world units.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(Vec3 from, Vec3 towards) : origin(from), direction(math::normalize(towards)) {}

    [[nodiscard]] Vec3 point(float distance) const { return origin + direction * distance; }
};

} // namespace engine
