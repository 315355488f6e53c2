#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace app {

class SetShakerRigSpeed;

// Drives the tracking simulation of the shown model from the keyboard (and so from scripts' key steps) for
// `showcase --view SKU --track`, standing in for the product view's switches:
//   T tracking on/off      M ship motion on/off    1 2 3 light, medium, heavy sea
//   R radome on/off        V satellite view        S demonstration sweep on/off
// Each key first counts as the user's input (idle ends, and with it the idle sweep), then acts on what the
// user saw, and says what it did in OnNotice, also where it can do nothing for this product. When a tracking
// antenna is placed it shows its radome closed, opens it a second later (so that the tracking can be seen),
// sets the medium sea, aims at the first band satellite and, with autoTrack, switches tracking on. Once a
// dome has opened or closed, the camera fits the changed outline again. It logs
// the moments a script can wait for: the fine solver taking over and the radio signal starting.
class TrackingControls : public engine::Behaviour<TrackingControls> {
public:
    bool autoTrack = true;
    SetShakerRigSpeed* seaState = nullptr;
    bool keysEnabled = true;
    // How long after the model is placed its radome opens.
    float radomeOpenDelay = 1.0f;

    // What a key did, for the screen: shown briefly (a toast); also logged.
    engine::Event<TrackingControls, std::string> OnNotice;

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
    void notice(const std::string& text);
    // The key is the user's input: idle and its sweep end before the key acts.
    void userInput() const;
    engine::Routine openRadomeLater(float delay);
    engine::Routine refitWhenMoved();

    engine::ScopedConnection mModelChanged;
    engine::RoutineHandle mOpenRadome;
    engine::RoutineHandle mRefit;
    bool mPendingStart = false;
    std::int64_t mModelFrame = 0;
    bool mFineLogged = false;
    bool mSignalLogged = false;
    // The sweep the user asked for with S, kept when idle ends (which stops the idle sweep).
    bool mSweepRequested = false;
};

} // namespace app
