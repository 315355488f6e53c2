#include "app/simulation/FakeSatellite.h"

#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/SimulationHost.h"
#include "engine/core/Node.h"

namespace app {

void FakeSatellite::awake() {
    sat = node().childCount() > 0 ? node().child(0) : nullptr;
    if (sat != nullptr) {
        sat->setActive(false);
    }
    mModelChanged = SimulationHost::OnModelChanged.connect(this, &FakeSatellite::ArmSatellite);
    mCameraMode = SimulationHost::OnCameraModeUpdate.connect(this, &FakeSatellite::FireZeFakeness);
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
        sat->setActive(flip && armed && !SimulationHost::orbitMode());
    }
}

void FakeSatellite::FireZeFakeness(bool isOrbitMode) {
    if (sat != nullptr) {
        sat->setActive(!isOrbitMode && armed && fts != nullptr && fts->flipped);
    }
}

} // namespace app
