#include "app/shared/DeviceChange.h"

#include "app/shared/UILayoutManager.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"

namespace app {

using engine::DeviceOrientation;
using engine::Input;

namespace {

bool upright(DeviceOrientation o) {
    return o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown ||
           Input::isLandscape(o);
}

void setLandscape(bool landscape) {
    if (UILayoutManager* layout = UILayoutManager::Instance) {
        layout->isLandscape = landscape;
    }
}

} // namespace

void DeviceChange::awake() {
    if (DeviceChange* first = Instance; first != nullptr && first != this) {
        engine::Node::destroy(&node());
        return;
    }
    Instance.publish(*this);
}

void DeviceChange::onDestroy() {
    Instance.withdraw(*this);
}

void DeviceChange::start() {
    // A device that has not said how it is held yet (a desktop, a device lying flat at launch) stands as
    // its screen does.
    DeviceOrientation device = Input::deviceOrientation();
    portrait =
        upright(device) ? !Input::isLandscape(device) : !Input::isLandscape(Input::screenOrientation());
}

void DeviceChange::update() {
    DeviceOrientation device = Input::deviceOrientation();
    if (!upright(device)) {
        return;
    }
    bool landscape = Input::isLandscape(device);
    if (portrait == !landscape) {
        return;
    }
    portrait = !landscape;
    setLandscape(landscape);
    OnOrientationChanged.raise();
}

void DeviceChange::ForceOrientationChange() {
    OnOrientationChanged.raise();
}

} // namespace app
