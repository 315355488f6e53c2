/*
 * Copies cell size, spacing and constraint count between a grid and a stored setting. The kind of
 * constraint is not part of the setting, so an applied count works under the kind the grid already
 * has.
 */
#include "app/theme/SerializedGridLayout.h"

#include "engine/ui/GridLayoutGroup.h"

namespace app {

void SerializedGridLayout::ApplyToGridLayout(engine::ui::GridLayoutGroup& grid) const {
    grid.cellSize = cellSize;
    grid.spacing = spacing;
    grid.constraintCount = constraintCount;
}

void SerializedGridLayout::SetFromGridLayout(const engine::ui::GridLayoutGroup& grid) {
    cellSize = grid.cellSize;
    spacing = grid.spacing;
    constraintCount = grid.constraintCount;
}

bool SerializedGridLayout::AllValuesAreZero() const {
    return cellSize == engine::Vec2(0.0f) && spacing == engine::Vec2(0.0f) && constraintCount == 0;
}

} // namespace app
