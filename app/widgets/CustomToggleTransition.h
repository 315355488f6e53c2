#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace engine {
class Node;
}
namespace engine::ui {
class Toggle;
}

namespace app {

// Shows one set of nodes while a toggle is on and another while it is off.
class CustomToggleTransition : public engine::Behaviour<CustomToggleTransition> {
public:
    // The toggle on the same node when unset.
    engine::ui::Toggle* toggle = nullptr;
    std::vector<engine::Node*> toggledObjects;
    std::vector<engine::Node*> unToggledObjects;

    void Apply(bool isOn);
    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;

    engine::ScopedConnection mConnection;
};

} // namespace app
