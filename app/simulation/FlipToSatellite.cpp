#include "app/simulation/FlipToSatellite.h"

#include "app/simulation/SatelliteScaler.h"
#include "app/simulation/SimulationHost.h"
#include "engine/core/Node.h"

namespace app {

void FlipToSatellite::awake() {
    Instance = this;
}

void FlipToSatellite::onDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
    SimulationHost::OnStoppedLerping.remove(this, &FlipToSatellite::EventFlip);
}

void FlipToSatellite::Flip() {
    if (flipping) {
        return;
    }
    flipping = true;
    if (SimulationHost::orbitMode()) {
        InstaFlip();
        return;
    }
    if (SimulationHost::switchToOrbitView) {
        SimulationHost::switchToOrbitView();
    }
    // The flip waits until the camera has settled in the 3D view.
    SimulationHost::OnStoppedLerping.add(this, &FlipToSatellite::EventFlip);
}

void FlipToSatellite::EventFlip() {
    SimulationHost::OnStoppedLerping.remove(this, &FlipToSatellite::EventFlip);
    InstaFlip();
}

void FlipToSatellite::InstaFlip() {
    OrbitFraming antenna;
    if (SimulationHost::antennaFraming) {
        antenna = SimulationHost::antennaFraming(node());
    }
    float distance = flipped ? antenna.distance : satelliteDistance;
    if (SimulationHost::phoneLayout()) {
        distance *= 2.0f;
    }
    engine::Vec3 center = flipped ? antenna.center : engine::Vec3(0.0f);
    if (SimulationHost::setOrbit) {
        SimulationHost::setOrbit(distance, center);
    }
    if (SimulationHost::resetZoomScale) {
        SimulationHost::resetZoomScale();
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
