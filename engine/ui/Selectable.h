#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ui {

class Graphic;

// Base of the controls: the interactable switch (and the canvas groups above it), and a colour tint of
// the target graphic for the normal, hovered, pressed and disabled states.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    Graphic* targetGraphic = nullptr;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    [[nodiscard]] bool interactable() const { return mInteractable; }
    void setInteractable(bool on);
    // Own flag, the canvas groups above, and an active, enabled component.
    [[nodiscard]] bool isInteractable() const;
    [[nodiscard]] bool isPressed() const { return mPressed; }

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;

    void remapReferences(const CloneMap& map) override;

protected:
    void applyTint();

private:
    bool mInteractable = true;
    bool mPressed = false;
    bool mHovered = false;
};

} // namespace engine::ui
