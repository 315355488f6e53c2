#pragma once

#include "engine/core/Component.h"

namespace app {

// The keys desktop users expect: Escape goes back (closes the topmost overlay, leaves the product view),
// Ctrl+Q quits the app the way the window's close button does, with the settings written on the way out.
class DesktopShortcuts : public engine::Behaviour<DesktopShortcuts> {
private:
    void update() override;
};

} // namespace app
