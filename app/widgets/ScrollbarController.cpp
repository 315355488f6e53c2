/*
 * Brings the bar in when a list drag begins and starts its delayed fade-out when it ends.
 */
#include "app/widgets/ScrollbarController.h"

namespace app {

void ScrollbarController::onBeginDrag(engine::ui::PointerEventData&) {
    FadeIn();
    if (deselectSearch) {
        deselectSearch();
    }
}

void ScrollbarController::onEndDrag(engine::ui::PointerEventData&) {
    FadeOut();
}

} // namespace app
