#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace app {

class FlipToSatellite;

// In the AR part of the scene: shows a stand-in satellite while the satellite view is on in AR.
class FakeSatellite : public engine::Behaviour<FakeSatellite> {
public:
    // Its first child, the fake satellite.
    engine::Node* sat = nullptr;
    // The current model can flip.
    bool armed = false;
    FlipToSatellite* fts = nullptr;

    void ArmSatellite(engine::Node* model);
    void OnFlipFire(bool flip);
    // True for the 3D orbit view, false for AR.
    void FireZeFakeness(bool isOrbitMode);

private:
    void awake() override;
    engine::ScopedConnection mModelChanged;
    engine::ScopedConnection mCameraMode;
    engine::ScopedConnection mFlip;
};

} // namespace app
