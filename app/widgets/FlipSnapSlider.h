#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace app {

// On a child of a switch (its label or knob): a click flips the enclosing switch. It takes the press
// itself, so the slider under it does not also jump to the pointer.
class FlipSnapSlider : public engine::Behaviour<FlipSnapSlider>,
                       public engine::ui::PointerDownHandler,
                       public engine::ui::PointerClickHandler {
public:
    void onPointerDown(engine::ui::PointerEventData&) override {}
    void onPointerClick(engine::ui::PointerEventData& e) override;
};

} // namespace app
