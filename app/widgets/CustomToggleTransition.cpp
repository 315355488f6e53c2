#include "app/widgets/CustomToggleTransition.h"

#include "engine/core/Node.h"
#include "engine/ui/Toggle.h"

namespace app {

void CustomToggleTransition::start() {
    if (toggle == nullptr) {
        toggle = getComponent<engine::ui::Toggle>();
    }
    if (toggle == nullptr) {
        return;
    }
    mConnection = toggle->OnValueChanged.connect([this](bool isOn) { Apply(isOn); });
    Apply(toggle->isOn());
}

void CustomToggleTransition::Apply(bool isOn) {
    for (engine::Node* n : toggledObjects) {
        if (n != nullptr) {
            n->setActive(isOn);
        }
    }
    for (engine::Node* n : unToggledObjects) {
        if (n != nullptr) {
            n->setActive(!isOn);
        }
    }
}

void CustomToggleTransition::remapReferences(const engine::CloneMap& map) {
    map.remap(toggle);
    map.remap(toggledObjects);
    map.remap(unToggledObjects);
}

} // namespace app
