/*
 * Tracks hover and press from pointer events and turns them, with the interactable flag, into a
 * tint on the target graphic. Each state change ends in applyTint(), which picks the colour afresh
 * from the three flags.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Selectable::setInteractable(bool on) {
    mInteractable = on;
    if (!on) {
        // A control disabled in mid-press must not come back looking pressed.
        mPressed = false;
    }
    applyTint();
}

bool Selectable::isInteractable() const {
    return mInteractable && isActiveAndEnabled() && CanvasGroup::effectiveInteractable(node());
}

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isInteractable()) {
        return;
    }
    mPressed = true;
    applyTint();
}

void Selectable::onPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) {
        return;
    }
    // There is no isInteractable() test here, so a release clears the press even if the control
    // was disabled meanwhile.
    mPressed = false;
    applyTint();
}

void Selectable::onPointerEnter(PointerEventData&) {
    mHovered = true;
    applyTint();
}

void Selectable::onPointerExit(PointerEventData&) {
    mHovered = false;
    applyTint();
}

void Selectable::applyTint() {
    if (targetGraphic == nullptr) {
        return;
    }
    // The order sets the priority: disabled, then pressed, then hovered.
    if (!mInteractable) {
        targetGraphic->tint = disabledColor;
    } else if (mPressed) {
        targetGraphic->tint = pressedColor;
    } else if (mHovered) {
        targetGraphic->tint = highlightedColor;
    } else {
        targetGraphic->tint = normalColor;
    }
}

void Selectable::remapReferences(const CloneMap& map) {
    map.remap(targetGraphic);
}

} // namespace engine::ui
