#pragma once

#include "app/widgets/ScrollbarFader.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

#include <functional>

namespace app {

// A list's scroll bar: in when a drag begins, which also takes the focus from the list's search field.
class ScrollbarController : public engine::ui::UIBehaviour<ScrollbarController, ScrollbarFader>,
                            public engine::ui::BeginDragHandler,
                            public engine::ui::EndDragHandler {
public:
    // The search field's Deselected(); set by whoever builds the list.
    std::function<void()> deselectSearch;

    void onBeginDrag(engine::ui::PointerEventData& e) override;
    void onEndDrag(engine::ui::PointerEventData& e) override;
};

} // namespace app
