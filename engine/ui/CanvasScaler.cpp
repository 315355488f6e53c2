/*
 * Computes a root canvas's scale factor from the screen size; a size that is not positive gives 1,
 * as it has no usable logarithm.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float CanvasScaler::scaleFactorFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f) {
        return 1.0f;
    }
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With reference 800 x 600, screen 1600 x 600 and match 0.5, the logarithms are 1 and 0,
    // giving 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

} // namespace engine::ui
