#pragma once

#include "engine/core/Component.h"

namespace app {

class ARManager;

// The keyboard's way into AR on the desktop: the A key switches between the 3D view and AR, the way the
// product view's 3D/AR switch does, and only while the AR support check has said yes. Keys typed into a
// text field do not count.
class ARDesktopSwitch : public engine::Behaviour<ARDesktopSwitch> {
public:
    ARManager* arManager = nullptr;
    // Asks for AR support as soon as the scene runs (where no screen asks for it when it is shown).
    bool checkSupportAtStart = true;

    // Switches the mode; false (logged) when AR was asked for and is not available.
    bool toggle();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
    void update() override;
};

} // namespace app
