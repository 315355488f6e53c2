#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace app {

class SnapSlider;

// Makes a switch's title part of its target: a tap on it flips the switch. A drag that starts on it goes
// to the scroll view around it, so a panel of switches scrolls from anywhere on its rows.
class SwitchTap : public engine::Behaviour<SwitchTap>, public engine::ui::PointerClickHandler {
public:
    SnapSlider* target = nullptr;

    void onPointerClick(engine::ui::PointerEventData& e) override;
    void remapReferences(const engine::CloneMap& map) override;
};

} // namespace app
