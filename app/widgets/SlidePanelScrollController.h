#pragma once

#include "app/widgets/ScrollbarFader.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace app {

// The scroll bar of the slide panel's scroll view: in once a drag moves more than 5 pixels vertically.
class SlidePanelScrollController : public engine::ui::UIBehaviour<SlidePanelScrollController, ScrollbarFader>,
                                   public engine::ui::DragHandler,
                                   public engine::ui::EndDragHandler {
public:
    static constexpr float VERTICAL_THRESHOLD = 5.0f;

    SlidePanelScrollController() { activateAnimatorNode = true; }

    void onDrag(engine::ui::PointerEventData& e) override;
    void onEndDrag(engine::ui::PointerEventData& e) override;
};

} // namespace app
