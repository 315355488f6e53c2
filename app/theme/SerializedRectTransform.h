#pragma once

#include "engine/core/Math.h"

namespace engine::ui {
class RectTransform;
}

namespace app {

// One stored layout of a UI rectangle. All zero stands for "none": it is never applied.
struct SerializedRectTransform {
    engine::Vec2 anchoredPosition{0.0f};
    engine::Vec3 anchoredPosition3D{0.0f};
    engine::Vec2 anchorMax{0.0f};
    engine::Vec2 anchorMin{0.0f};
    engine::Vec2 offsetMax{0.0f};
    engine::Vec2 offsetMin{0.0f};
    engine::Vec2 pivot{0.0f};
    engine::Vec2 sizeDelta{0.0f};
    engine::Vec3 localScale{0.0f};

    void ApplyToRectTransform(engine::ui::RectTransform& rect) const;
    void SetFromRectTransform(engine::ui::RectTransform& rect);
    [[nodiscard]] bool AllValuesAreZero() const;
};

} // namespace app
