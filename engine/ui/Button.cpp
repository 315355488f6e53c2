/*
 * Turns left clicks and calls from code into OnClick, both through press(), which ignores them
 * while the button is not interactable.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::onPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) {
        press();
    }
}

void Button::press() {
    if (isInteractable()) {
        OnClick.raise();
    }
}

} // namespace engine::ui
