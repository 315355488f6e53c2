#pragma once

#include "app/widgets/ScrollbarFader.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
} // namespace engine::ui

namespace app {

class UIProductModalView;

// The drop-down's scroll area: its scroll bar comes in while a list longer than four rows is dragged and
// fades out two seconds after the drag. The bar's thumb stands where the list is scrolled to.
class UIScrollableResults : public engine::ui::UIBehaviour<UIScrollableResults, ScrollbarFader>,
                            public engine::ui::BeginDragHandler,
                            public engine::ui::EndDragHandler {
public:
    static constexpr int ROWS_WITHOUT_BAR = 4;

    UIProductModalView* view = nullptr;
    engine::ui::ScrollRect* scroll = nullptr;
    engine::ui::RectTransform* thumb = nullptr;

    void onBeginDrag(engine::ui::PointerEventData& e) override;
    void onEndDrag(engine::ui::PointerEventData& e) override;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void lateUpdate() override;
    [[nodiscard]] bool longList() const;
};

} // namespace app
