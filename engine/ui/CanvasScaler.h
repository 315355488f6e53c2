#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a root canvas: with ScaleWithScreenSize the factor blends (logarithmically) the width and height
// ratios of the screen to the reference resolution; match 0 follows the width, 1 the height.
class CanvasScaler : public Behaviour<CanvasScaler> {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f; // ConstantPixelSize

    [[nodiscard]] float scaleFactorFor(Vec2 screenPixels) const;
};

} // namespace engine::ui
