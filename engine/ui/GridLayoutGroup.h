#pragma once

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Cells of one size, from the upper left, row by row. With a flexible constraint the columns are as many
// as fit the group's width.
class GridLayoutGroup : public UIBehaviour<GridLayoutGroup, LayoutGroup> {
public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void calculate(Axis axis) override;
    void arrange(Axis axis) override;

    // Columns and rows for n children at the group's current width.
    void gridShape(int n, int& columns, int& rows) const;
};

} // namespace engine::ui
