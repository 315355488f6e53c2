/*
 * Chooses among stored layouts by device kind and orientation and writes the chosen values into
 * the components of its node. start() subscribes to layout changes and runs the first pass itself;
 * later passes come through relayout(). Values that are all zero count as not stored and leave the
 * component as it is.
 */
#include "app/theme/UIMobileTabletChanger.h"

#include "app/shared/UILayoutManager.h"
#include "engine/core/Node.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

void UIMobileTabletChanger::start() {
    if (UILayoutManager* manager = UILayoutManager::of(node())) {
        mLayout = manager->OnLayoutChanged.connect(this, &UIMobileTabletChanger::relayout);
    }
    relayout();
}

void UIMobileTabletChanger::relayout() {
    UpdateLayout(UILayoutManager::layoutFor(node()).phone);
}

void UIMobileTabletChanger::UpdateLayout(bool mobile) {
    // The components are looked up again on each pass, so one added or removed since the last pass
    // is taken into account.
    rectTransform = getComponent<engine::ui::RectTransform>();
    textComponent = getComponent<engine::ui::Text>();
    gridComponent = getComponent<engine::ui::GridLayoutGroup>();
    transformComponent = &node();
    // Only the device kind comes from the argument; the orientation is read from the current
    // layout even when a caller passes its own value for mobile.
    bool portrait = !UILayoutManager::layoutFor(node()).landscape;

    const SerializedGridLayout* grid = nullptr;
    if (mobile) {
        // A phone's stored 3D node layouts are never applied, and an element without a rectangle gets no
        // phone layout.
        const SerializedRectTransform& rect = portrait ? mobilePortraitTransform : mobileTransform;
        if (rectTransform != nullptr && !rect.AllValuesAreZero()) {
            rect.ApplyToRectTransform(*rectTransform);
        }
        grid = portrait ? &mobilePortraitGrid : &mobileGrid;
    } else {
        const SerializedRectTransform& rect = portrait ? tabletPortraitTransform : tabletTransform;
        const SerializedTransform& trans = portrait ? tabletPortraitTrans : tabletTrans;
        // The rectangle takes precedence: the 3D place is used only on nodes without one, even if
        // the stored rectangle is all zero.
        if (rectTransform != nullptr) {
            if (!rect.AllValuesAreZero()) {
                rect.ApplyToRectTransform(*rectTransform);
            }
        } else if (!trans.AllValuesAreZero()) {
            trans.ApplyToTransform(*transformComponent);
        }
        grid = portrait ? &tabletPortraitGrid : &tabletGrid;
    }
    if (gridComponent != nullptr && !grid->AllValuesAreZero()) {
        grid->ApplyToGridLayout(*gridComponent);
    }
    // Equal sizes, such as the default 0 and 0, mean that the text keeps its own font size; 14 and
    // 18 would set 14 on phones and 18 on tablets.
    if (textComponent != nullptr && textSizeMobile != textSizeTablet) {
        textComponent->fontSize = static_cast<float>(mobile ? textSizeMobile : textSizeTablet);
    }
    // The canvases lay themselves out later in this frame, before anything is drawn.
    OnChangedLayout.raise();
}

void UIMobileTabletChanger::remapReferences(const engine::CloneMap& map) {
    map.remap(rectTransform);
    map.remap(textComponent);
    map.remap(gridComponent);
    map.remap(transformComponent);
}

} // namespace app
