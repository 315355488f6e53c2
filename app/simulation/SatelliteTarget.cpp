#include "app/simulation/SatelliteTarget.h"

#include "app/simulation/AimControl.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/simulation/SkyPlacement.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Published.h"

namespace app {

SatelliteTarget* SatelliteTarget::Instance() {
    return engine::Published<SatelliteTarget>{}.findOrLookUp();
}

void SatelliteTarget::SetShouldBeActive(bool value) {
    if (value == sShouldBeActive) {
        return;
    }
    sShouldBeActive = value;
    if (Target != nullptr && CameraManager::OrbitViewShown()) {
        Target->setActive(value);
    }
}

void SatelliteTarget::remapReferences(const engine::CloneMap& map) {
    map.remap(lookAt);
    map.remap(satelliteTargets);
    map.remap(availableSatelliteTargets);
    map.remap(aimedAt);
}

void SatelliteTarget::awake() {
    Target = &node();
}

void SatelliteTarget::onDestroy() {
    if (Target == &node()) {
        Target = nullptr;
    }
}

void SatelliteTarget::start() {
    if (auto* models = ModelManager::Find()) {
        mModelChanged = models->OnModelChanged.connect(this, &SatelliteTarget::ResetSat);
    }
    if (auto* cameras = CameraManager::Instance()) {
        mCameraMode = cameras->OnCameraModeUpdate.connect(
            [this](CameraMode mode) { OnCameraModeChanged(mode == CameraMode::orbit); });
    }
    sShouldBeActive = false;
}

void SatelliteTarget::OnCameraModeChanged(bool isOrbitMode) {
    if (Target != nullptr) {
        Target->setActive(isOrbitMode && sShouldBeActive);
    }
}

void SatelliteTarget::ResetSat(engine::Node* /*model*/) {
    if (SatelliteScaler* scaler = SatelliteScaler::Instance) {
        scaler->InstaScaleDown();
    }
    if (Target != nullptr) {
        AimControl* aim = AimControl::Instance;
        Target->setActive(aim != nullptr && aim->aimSolver != nullptr);
    }
}

void SatelliteTarget::ClearSatelliteTargets() {
    if (lookAt != nullptr) {
        lookAt->setActive(true);
    }
    if (AimControl* aim = AimControl::Instance) {
        aimedAt = Target;
        if (Target != nullptr) {
            aim->mySatelliteTarget = Target->transform.position();
        }
        if (aim->ikBase != nullptr) {
            aim->ikBase->target = Target;
        }
    }
    availableSatelliteTargets.clear();
    useMultipleSatellites = false;
}

void SatelliteTarget::SetSatelliteTargets(const std::vector<bool>& bands) {
    ClearSatelliteTargets();
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (bands[i] && i < satelliteTargets.size()) {
            availableSatelliteTargets.push_back(satelliteTargets[i]);
        }
    }
    useMultipleSatellites = !bands.empty();
    if (useMultipleSatellites && lookAt != nullptr) {
        lookAt->setActive(false);
    }
}

int SatelliteTarget::firstChoosable() const {
    const SkyPlacement* sky = SkyPlacement::Instance;
    for (std::size_t i = 0; i < availableSatelliteTargets.size(); ++i) {
        if (sky == nullptr || sky->choosable(availableSatelliteTargets[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SatelliteTarget::SetSatelliteAsTarget(engine::Node* satellite) {
    AimControl* aim = AimControl::Instance;
    if (aim == nullptr || satellite == nullptr) {
        return;
    }
    if (SkyPlacement* sky = SkyPlacement::Instance; sky != nullptr && !sky->choosable(satellite)) {
        sky->refuse(*satellite);
        return;
    }
    aimedAt = satellite;
    aim->mySatelliteTarget = satellite->transform.position();
    if (aim->ikBase != nullptr) {
        aim->ikBase->target = satellite;
    }
}

} // namespace app
