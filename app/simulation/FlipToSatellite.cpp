#include "app/simulation/FlipToSatellite.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(FlipToSatellite, satelliteDistance);

void FlipToSatellite::awake() {
    Instance.publish(*this);
}

namespace {
CameraOrbit* orbitCamera() {
    auto* cameras = CameraManager::Instance();
    return cameras != nullptr ? cameras->OrbitCam() : nullptr;
}
} // namespace

void FlipToSatellite::onDestroy() {
    Instance.withdraw(*this);
    if (CameraOrbit* orbit = orbitCamera()) {
        orbit->OnStoppedLerping.remove(this, &FlipToSatellite::EventFlip);
    }
}

void FlipToSatellite::Flip() {
    if (flipping) {
        return;
    }
    flipping = true;
    if (CameraManager::OrbitViewShown()) {
        InstaFlip();
        return;
    }
    ViewerSurroundings::of(app()).switchToOrbitView();
    // The flip waits until the camera has settled in the 3D view.
    if (CameraOrbit* orbit = orbitCamera()) {
        orbit->OnStoppedLerping.add(this, &FlipToSatellite::EventFlip);
    }
}

void FlipToSatellite::EventFlip() {
    if (CameraOrbit* orbit = orbitCamera()) {
        orbit->OnStoppedLerping.remove(this, &FlipToSatellite::EventFlip);
    }
    InstaFlip();
}

void FlipToSatellite::InstaFlip() {
    // Back to the antenna: the framing of its isolation object.
    float antennaDistance = 1.0f;
    engine::Vec3 antennaCenter{0.0f};
    if (auto* it = node().getComponent<IsolationObject>()) {
        antennaDistance = it->orbitDistance;
        antennaCenter = it->orbitCenter;
    }
    float distance = flipped ? antennaDistance : satelliteDistance;
    if (ViewerSurroundings::of(app()).mobileLayout()) {
        distance *= 2.0f;
    }
    const engine::Vec3 center = flipped ? antennaCenter : engine::Vec3(0.0f);
    if (CameraOrbit* orbit = orbitCamera()) {
        orbit->distance = distance;
        orbit->center = center;
    }
    if (auto* zoom = PinchScaleManager::Instance()) {
        zoom->setActiveScale(1.0f);
    }
    OnFlip.raise(!flipped);
    if (SatelliteScaler* scaler = SatelliteScaler::Instance) {
        if (flipped) {
            scaler->InstaScaleDown();
        } else {
            scaler->InstaScaleUp();
        }
    }
    if (node().childCount() > 0) {
        node().child(0)->setActive(flipped);
    }
    flipping = false;
    flipped = !flipped;
}

void FlipToSatellite::FlipBackIfOff(bool on) {
    if (!on && flipped && !flipping) {
        Flip();
    }
}

} // namespace app
