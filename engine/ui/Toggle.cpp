/*
 * Switches toggles and keeps the toggles of a group exclusive. A click goes through setIsOn, which
 * has the group switch the others off before the toggle changes its own state, graphic and
 * listeners. Toggle and group point at each other without owning, so whichever is destroyed first
 * clears the link. Only a click honours allowSwitchOff; setIsOn(false) from code does not ask.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Node.h"
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

namespace engine::ui {

void Toggle::setIsOn(bool on) {
    if (on == mIsOn) {
        return;
    }
    if (on && mGroup != nullptr) {
        mGroup->notifyToggleOn(this);
    }
    mIsOn = on;
    applyGraphic();
    OnValueChanged.raise(mIsOn);
}

// Bypasses the group too: other toggles that are on stay on.
void Toggle::setIsOnWithoutNotify(bool on) {
    mIsOn = on;
    applyGraphic();
}

void Toggle::setGroup(ToggleGroup* group) {
    if (mGroup == group) {
        return;
    }
    if (mGroup != nullptr) {
        mGroup->unregisterToggle(this);
    }
    mGroup = group;
    if (mGroup != nullptr) {
        mGroup->registerToggle(this);
        // A toggle that is already on when it joins wins over the members.
        if (mIsOn) {
            mGroup->notifyToggleOn(this);
        }
    }
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isInteractable()) {
        return;
    }
    // A lone "on" toggle of a group that must keep one on stays on.
    if (mIsOn && mGroup != nullptr && !mGroup->allowSwitchOff) {
        return;
    }
    setIsOn(!mIsOn);
}

void Toggle::start() {
    applyGraphic();
}

void Toggle::onDestroy() {
    if (mGroup != nullptr) {
        mGroup->unregisterToggle(this);
        mGroup = nullptr;
    }
}

void Toggle::applyGraphic() {
    if (graphic != nullptr) {
        graphic->setActive(mIsOn);
    }
}

void Toggle::remapReferences(const CloneMap& map) {
    Selectable::remapReferences(map);
    map.remap(graphic);
    ToggleGroup* g = mGroup;
    // The copied pointer names a group this clone never registered with. Left in place, it would
    // make setGroup return early when the group is unchanged by the remap.
    mGroup = nullptr;
    map.remap(g);
    setGroup(g);
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : mToggles) {
        t->mGroup = nullptr;
    }
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(mToggles.begin(), mToggles.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::setAllTogglesOff() {
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    // Walks a copy, since setIsOn runs listeners that may add or remove toggles.
    for (Toggle* t : std::vector<Toggle*>(mToggles)) {
        t->setIsOn(false);
    }
    allowSwitchOff = keep;
}

void ToggleGroup::registerToggle(Toggle* t) {
    if (std::find(mToggles.begin(), mToggles.end(), t) == mToggles.end()) {
        mToggles.push_back(t);
    }
}

void ToggleGroup::unregisterToggle(Toggle* t) {
    std::erase(mToggles, t);
}

void ToggleGroup::notifyToggleOn(Toggle* on) {
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : std::vector<Toggle*>(mToggles)) {
        // The toggle turning on is skipped; it sets its own state after this returns.
        if (t != on && t->isOn()) {
            t->setIsOn(false);
        }
    }
    allowSwitchOff = keep;
}

} // namespace engine::ui
