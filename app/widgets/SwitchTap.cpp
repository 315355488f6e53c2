/*
 * Passes a left click on to the target's setIsOn, so the slider moves and listeners are notified,
 * unless the target's slider is not interactable.
 */
#include "app/widgets/SwitchTap.h"

#include "app/widgets/SnapSlider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace app {

void SwitchTap::onPointerClick(engine::ui::PointerEventData& e) {
    if (e.button != engine::ui::PointerButton::Left || target == nullptr || target->slider == nullptr ||
        !target->slider->isInteractable()) {
        return;
    }
    target->setIsOn(!target->isOn());
}

void SwitchTap::remapReferences(const engine::CloneMap& map) {
    map.remap(target);
}

} // namespace app
