#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

// Children in a row or a column with spacing; optionally the group sizes them (control) and shares out
// spare room (force expand).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void calculate(Axis axis) override;
    void arrange(Axis axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(Axis mainAxis) : mMain(mainAxis) {}

private:
    void childSizes(RectTransform& child, Axis axis, LayoutSizes& s) const;
    [[nodiscard]] bool controls(Axis axis) const {
        return axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    }
    [[nodiscard]] bool expands(Axis axis) const {
        return axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight;
    }

    Axis mMain;
};

} // namespace engine::ui
