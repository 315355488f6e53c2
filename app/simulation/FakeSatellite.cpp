#include "app/simulation/FakeSatellite.h"

#include "app/simulation/FlipToSatellite.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Node.h"

namespace app {

void FakeSatellite::awake() {
    sat = node().childCount() > 0 ? node().child(0) : nullptr;
    if (sat != nullptr) {
        sat->setActive(false);
    }
    if (auto* models = ModelManager::Find()) {
        mModelChanged = models->OnModelChanged.connect(this, &FakeSatellite::ArmSatellite);
    }
    if (auto* cameras = CameraManager::Instance()) {
        mCameraMode = cameras->OnCameraModeUpdate.connect(
            [this](CameraMode mode) { FireZeFakeness(mode == CameraMode::orbit); });
    }
}

void FakeSatellite::ArmSatellite(engine::Node* model) {
    FlipToSatellite* flip = model != nullptr ? model->getComponent<FlipToSatellite>() : nullptr;
    if (flip != nullptr) {
        fts = flip;
        armed = true;
        mFlip = flip->OnFlip.connect(this, &FakeSatellite::OnFlipFire);
    } else {
        armed = false;
        fts = nullptr;
        mFlip.disconnect();
        if (sat != nullptr) {
            sat->setActive(false);
        }
    }
}

void FakeSatellite::OnFlipFire(bool flip) {
    if (sat != nullptr) {
        sat->setActive(flip && armed && !CameraManager::OrbitViewShown());
    }
}

void FakeSatellite::FireZeFakeness(bool isOrbitMode) {
    if (sat != nullptr) {
        sat->setActive(!isOrbitMode && armed && fts != nullptr && fts->flipped);
    }
}

} // namespace app
