#pragma once

#include "engine/core/Math.h"

namespace engine::ui {
class GridLayoutGroup;
}

namespace app {

// One stored grid setting. Zero cell size and spacing with no count stand for "none".
struct SerializedGridLayout {
    engine::Vec2 cellSize{0.0f};
    engine::Vec2 spacing{0.0f};
    int constraintCount = 0;

    void ApplyToGridLayout(engine::ui::GridLayoutGroup& grid) const;
    void SetFromGridLayout(const engine::ui::GridLayoutGroup& grid);
    [[nodiscard]] bool AllValuesAreZero() const;
};

} // namespace app
