/*
 * Turns the node towards the active camera's position on each update, leaving it alone while there
 * is no camera.
 */
#include "app/viewer/LookAtCamera.h"

#include "app/viewer/CameraManager.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace app {

void LookAtCamera::update() {
    auto* cameras = CameraManager::Instance();
    if (cameras == nullptr || cameras->activeCamera() == nullptr) {
        return;
    }
    transform().lookAt(cameras->activeCamera()->transform().position());
}

} // namespace app
