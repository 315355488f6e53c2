/*
 * Lays out equal cells row by row, with the column and row counts worked out in gridShape(). A
 * flexible grid reads its current width there, so the horizontal arrange() has to run before the
 * vertical calculate() for the height to match the columns really used. calculate() stores the
 * sizes the group asks for in mSizes; arrange() doesn't read them and works from the rectangle.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void GridLayoutGroup::gridShape(int n, int& columns, int& rows) const {
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        rows = n > 0 ? (n + columns - 1) / columns : 0;
        return;
    }
    if (constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = n > 0 ? (n + rows - 1) / rows : 0;
        return;
    }
    float width = ownRect().width;
    // A row of cells has one gap fewer than it has cells, so one spacing is added before dividing:
    // width 320 with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps an
    // exact fit from rounding down to 2.
    float avail = width - padding.horizontal() + spacing.x + 0.001f;
    columns = std::max(1, static_cast<int>(std::floor(avail / std::max(cellSize.x + spacing.x, 1e-3f))));
    columns = std::min(columns, std::max(1, n));
    rows = n > 0 ? (n + columns - 1) / columns : 0;
}

void GridLayoutGroup::calculate(Axis axis) {
    int n = static_cast<int>(layoutChildren().size());
    LayoutSizes s;
    if (axis == Axis::Horizontal) {
        int cols = 1;
        if (constraint == GridConstraint::FixedColumnCount) {
            cols = std::max(1, constraintCount);
        } else if (constraint == GridConstraint::FixedRowCount) {
            int rows = std::max(1, constraintCount);
            cols = n > 0 ? (n + rows - 1) / rows : 0;
        } else {
            // The final width isn't settled yet, so a flexible grid prefers a near-square shape, 4
            // columns for 10 children, while its minimum is a single column.
            cols = n > 0 ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))) : 0;
        }
        float minCols = constraint == GridConstraint::Flexible ? std::min(1, cols) : static_cast<float>(cols);
        s.min = padding.horizontal() + minCols * cellSize.x + std::max(0.0f, minCols - 1) * spacing.x;
        s.preferred = padding.horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
    } else {
        int cols = 0;
        int rows = 0;
        gridShape(n, cols, rows);
        s.min = padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        s.preferred = s.min;
    }
    s.preferred = std::max(s.preferred, s.min);
    mSizes[static_cast<int>(axis)] = s;
}

void GridLayoutGroup::arrange(Axis axis) {
    auto children = layoutChildren();
    int n = static_cast<int>(children.size());
    int cols = 0;
    int rows = 0;
    gridShape(n, cols, rows);
    Rect r = ownRect();
    if (axis == Axis::Horizontal) {
        // Columns beyond the child count are left out, so 3 children in 5 fixed columns are
        // aligned as a block of 3.
        int usedCols = std::min(cols, std::max(n, 1));
        float required = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
        float start = padding.left + (r.width - padding.horizontal() - required) * alignmentOnAxis(axis);
        for (int k = 0; k < n; ++k) {
            int col = k % cols;
            setChildAlongAxis(*children[k], axis, start + col * (cellSize.x + spacing.x), cellSize.x);
        }
    } else {
        float required = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        float start = padding.top + (r.height - padding.vertical() - required) * alignmentOnAxis(axis);
        for (int k = 0; k < n; ++k) {
            int row = k / cols;
            setChildAlongAxis(*children[k], axis, start + row * (cellSize.y + spacing.y), cellSize.y);
        }
    }
}

} // namespace engine::ui
