#pragma once

#include "engine/ui/ControlEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Node;
}

namespace engine::ui {

class ToggleGroup;

// An on/off control; a click flips it. Setting isOn notifies only on a change. In a group, turning one on
// first turns the others off (their notifications come first).
class Toggle : public UIBehaviour<Toggle, Selectable>, public PointerClickHandler {
public:
    // Shown while on (a check mark or a knob).
    Node* graphic = nullptr;
    ControlEvent<Toggle, bool> OnValueChanged;

    [[nodiscard]] bool isOn() const { return mIsOn; }
    void setIsOn(bool on);
    // Without a notification (restoring state).
    void setIsOnWithoutNotify(bool on);

    [[nodiscard]] ToggleGroup* group() const { return mGroup; }
    void setGroup(ToggleGroup* group);

    void onPointerClick(PointerEventData& e) override;
    void remapReferences(const CloneMap& map) override;

private:
    friend class ToggleGroup;
    void start() override;
    void onDestroy() override;
    void applyGraphic();

    bool mIsOn = false;
    ToggleGroup* mGroup = nullptr;
};

} // namespace engine::ui
