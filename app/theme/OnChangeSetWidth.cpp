/*
 * Sets the rectangle's width at start and again on each layout change. The share is read afresh
 * from widthShare on each call, so a new share shows only once SetWidth runs again.
 */
#include "app/theme/OnChangeSetWidth.h"

#include "app/shared/UILayoutManager.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace app {

void OnChangeSetWidth::awake() {
    if (rect == nullptr) {
        rect = getComponent<engine::ui::RectTransform>();
    }
}

void OnChangeSetWidth::start() {
    SetWidth();
    if (UILayoutManager* manager = UILayoutManager::of(node())) {
        mLayout = manager->OnLayoutChanged.connect(this, &OnChangeSetWidth::SetWidth);
    }
}

void OnChangeSetWidth::SetWidth() {
    if (rect == nullptr) {
        return;
    }
    float canvasWidth = UILayoutManager::layoutFor(node()).canvasSize.x;
    float share = widthShare ? widthShare() : 0.0f;
    // Canvas 1000, share 0.25 and minWidth 300 give 300, not 250. Without a widthShare the share
    // is 0, which leaves minWidth.
    rect->setSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, std::max(minWidth, canvasWidth * share));
    OnSetWidth.raise();
}

void OnChangeSetWidth::remapReferences(const engine::CloneMap& map) {
    map.remap(rect);
}

} // namespace app
