#pragma once

#include "app/theme/SerializedGridLayout.h"
#include "app/theme/SerializedRectTransform.h"
#include "app/theme/SerializedTransform.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class GridLayoutGroup;
class RectTransform;
class Text;
} // namespace engine::ui

namespace app {

// Gives its element the stored layout of the current layout and orientation: a rectangle, a 3D node's
// place or a grid setting, and a font size for phones or tablets. It applies them when it starts and again
// after every re-layout, so that a turned device or a resized window re-lays the element.
class UIMobileTabletChanger : public engine::Behaviour<UIMobileTabletChanger> {
public:
    int textSizeMobile = 0;
    int textSizeTablet = 0;
    SerializedRectTransform mobileTransform, mobilePortraitTransform, tabletTransform,
        tabletPortraitTransform;
    SerializedGridLayout mobileGrid, mobilePortraitGrid, tabletGrid, tabletPortraitGrid;
    SerializedTransform mobileTrans, mobilePortraitTrans, tabletTrans, tabletPortraitTrans;

    engine::ui::RectTransform* rectTransform = nullptr;
    engine::ui::Text* textComponent = nullptr;
    engine::ui::GridLayoutGroup* gridComponent = nullptr;
    engine::Node* transformComponent = nullptr;

    engine::Event<UIMobileTabletChanger> OnChangedLayout;

    void UpdateLayout(bool mobile);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
    void relayout();

    engine::ScopedConnection mLayout;
};

} // namespace app
