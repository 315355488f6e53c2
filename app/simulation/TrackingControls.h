#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>

namespace app {

class SetShakerRigSpeed;

// Drives the tracking simulation of the shown model from the keyboard (and so from scripts' key steps) for
// `showcase --view SKU --track`, standing in for the product view's switches:
//   T tracking on/off      M ship motion on/off    1 2 3 light, medium, heavy sea
//   R radome on/off        V satellite view        S demonstration sweep on/off
// When a tracking antenna is placed it does what the product view does on a model change (radome away one
// second after the model is shown, sea state medium, the first band satellite as target) and, with
// autoTrack, switches tracking on. It logs the moments a script can wait for: the fine solver taking
// over and the radio signal starting.
class TrackingControls : public engine::Behaviour<TrackingControls> {
public:
    bool autoTrack = true;
    SetShakerRigSpeed* seaState = nullptr;
    bool keysEnabled = true;

    void OnModelChanged(engine::Node* model);
    void toggleTracking();
    void toggleShipMotion();
    void setSeaState(float value);
    void toggleRadome();
    void toggleSatelliteView();
    void toggleSweep();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void update() override;
    void lateUpdate() override;

    void chooseSatellite(engine::Node& model);

    engine::ScopedConnection mModelChanged;
    bool mPendingStart = false;
    std::int64_t mModelFrame = 0;
    bool mFineLogged = false;
    bool mSignalLogged = false;
};

} // namespace app
