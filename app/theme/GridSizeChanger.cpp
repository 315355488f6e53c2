/*
 * Fits a grid's cells to its width. UpdateGridSize does the work at start, on each layout change,
 * and from lateUpdate when the width differs from mWidth, the one last used.
 */
#include "app/theme/GridSizeChanger.h"

#include "app/shared/UILayoutManager.h"
#include "engine/core/Node.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace app {

int GridSizeChanger::columnsFor(bool phone, bool landscape) {
    if (phone) {
        return 2;
    }
    return landscape ? 5 : 3;
}

void GridSizeChanger::awake() {
    if (glg == nullptr) {
        glg = getComponent<engine::ui::GridLayoutGroup>();
    }
    if (rt == nullptr) {
        rt = getComponent<engine::ui::RectTransform>();
    }
}

void GridSizeChanger::start() {
    if (UILayoutManager* manager = UILayoutManager::of(node())) {
        mLayout = manager->OnLayoutChanged.connect(this, &GridSizeChanger::UpdateGridSize);
    }
    UpdateGridSize();
}

void GridSizeChanger::lateUpdate() {
    if (rt != nullptr && rt->size().x != mWidth) {
        UpdateGridSize();
    }
}

void GridSizeChanger::UpdateGridSize() {
    if (glg == nullptr || rt == nullptr) {
        return;
    }
    CanvasLayout layout = UILayoutManager::layoutFor(node());
    int n = columnsFor(layout.phone, layout.landscape);
    mWidth = rt->size().x;
    // Room is kept for n + 1 gaps, two more than lie between n columns: width 320, spacing 10 and
    // 2 columns give (320 - 30) / 2 = 145. The lower bound keeps a rectangle narrower than its
    // gaps from getting negative cells.
    float cell =
        std::max(0.0f, (mWidth - static_cast<float>(n + 1) * glg->spacing.x) / static_cast<float>(n));
    glg->constraint = engine::ui::GridConstraint::FixedColumnCount;
    glg->constraintCount = n;
    glg->cellSize = {cell, heightRelation * cell};
    OnGridSizeChange.raise();
}

void GridSizeChanger::remapReferences(const engine::CloneMap& map) {
    map.remap(glg);
    map.remap(rt);
}

} // namespace app
