#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class GridLayoutGroup;
class RectTransform;
} // namespace engine::ui

namespace app {

// Sizes the cells of the grid on its node to the grid's width: 2 columns in the phone layout, 5 on a
// tablet in landscape and 3 upright, each cell heightRelation times as high as it is wide. It follows
// every re-layout and every change of its rectangle's width (a window made wider, a card that grew).
class GridSizeChanger : public engine::Behaviour<GridSizeChanger> {
public:
    engine::ui::GridLayoutGroup* glg = nullptr;
    engine::ui::RectTransform* rt = nullptr;
    float heightRelation = 1.12f;
    engine::Event<GridSizeChanger> OnGridSizeChange;

    [[nodiscard]] static int columnsFor(bool phone, bool landscape);
    void UpdateGridSize();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void lateUpdate() override;

    engine::ScopedConnection mLayout;
    float mWidth = -1.0f;
};

} // namespace app
