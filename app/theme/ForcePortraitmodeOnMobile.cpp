/*
 * Turns off autorotation to both landscape sides if the node starts in the phone layout; in other
 * layouts it changes nothing.
 */
#include "app/theme/ForcePortraitmodeOnMobile.h"

#include "app/shared/UILayoutManager.h"
#include "engine/input/Input.h"

namespace app {

void ForcePortraitmodeOnMobile::start() {
    if (UILayoutManager::layoutFor(node()).phone) {
        engine::Input::setAutorotate(engine::DeviceOrientation::LandscapeLeft, false);
        engine::Input::setAutorotate(engine::DeviceOrientation::LandscapeRight, false);
    }
}

} // namespace app
