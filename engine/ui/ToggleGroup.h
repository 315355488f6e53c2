#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine::ui {

class Toggle;

// At most one toggle of the group is on; with allowSwitchOff none needs to be.
class ToggleGroup : public Behaviour<ToggleGroup> {
public:
    bool allowSwitchOff = false;

    [[nodiscard]] const std::vector<Toggle*>& toggles() const { return mToggles; }
    [[nodiscard]] bool anyTogglesOn() const;
    void setAllTogglesOff();

    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other)
        : Behaviour<ToggleGroup>(other), allowSwitchOff(other.allowSwitchOff) {}
    ~ToggleGroup() override;

private:
    friend class Toggle;
    void registerToggle(Toggle* t);
    void unregisterToggle(Toggle* t);
    // Turns every other toggle off before on turns on.
    void notifyToggleOn(Toggle* on);

    std::vector<Toggle*> mToggles;
};

} // namespace engine::ui
