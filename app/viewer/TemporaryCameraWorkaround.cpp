#include "app/viewer/TemporaryCameraWorkaround.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace app {

void TemporaryCameraWorkaround::awake() {
    if (otherCam != nullptr) {
        otherCam->node().setActive(true);
    }
    node().setActive(false);
}

} // namespace app
