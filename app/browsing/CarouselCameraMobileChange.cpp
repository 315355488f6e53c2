#include "app/browsing/CarouselCameraMobileChange.h"

#include "app/shared/UILayoutManager.h"
#include "engine/render/Camera.h"

namespace app {

void CarouselCameraMobileChange::start() {
    if (auto* camera = getComponent<engine::Camera>()) {
        camera->orthographicSize = UILayoutManager::phoneLayout() ? mobileSize : tabletSize;
    }
}

} // namespace app
