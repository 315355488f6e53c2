#pragma once

#include "engine/ui/ControlEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class Button : public UIBehaviour<Button, Selectable>, public PointerClickHandler {
public:
    ControlEvent<Button> OnClick;

    void onPointerClick(PointerEventData& e) override;
    // A click from code (scripts, keyboard).
    void press();
};

} // namespace engine::ui
