#pragma once

#include "engine/core/Math.h"

namespace app {

// The two colours of labels that sit on the 3D view's background.
struct TextColors {
    static inline const engine::Color white = engine::math::rgba8(255, 255, 255, 255);
    static inline const engine::Color defaultGrey = engine::math::rgba8(75, 75, 75, 255);
};

} // namespace app
