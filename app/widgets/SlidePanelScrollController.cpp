/*
 * Compares the vertical delta of each drag event with the threshold, up or down, without adding
 * them up.
 */
#include "app/widgets/SlidePanelScrollController.h"

#include <cmath>

namespace app {

void SlidePanelScrollController::onDrag(engine::ui::PointerEventData& e) {
    if (std::abs(e.delta.y) > VERTICAL_THRESHOLD) {
        FadeIn();
    }
}

void SlidePanelScrollController::onEndDrag(engine::ui::PointerEventData&) {
    FadeOut();
}

} // namespace app
