#include "app/simulation/TrackingControls.h"

#include "app/simulation/AimControl.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SatelliteFrequencyBand.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/SetShakerRigSpeed.h"
#include "app/simulation/ShakerRig.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ik/AimSolver.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"

#include <fmt/format.h>

namespace app {

using engine::Input;
using engine::Key;

void TrackingControls::remapReferences(const engine::CloneMap& map) {
    map.remap(seaState);
}

void TrackingControls::awake() {
    if (auto* models = ModelManager::Find()) {
        mModelChanged = models->OnModelChanged.connect(this, &TrackingControls::OnModelChanged);
    }
}

void TrackingControls::OnModelChanged(engine::Node* model) {
    mFineLogged = false;
    mSignalLogged = false;
    if (model == nullptr) {
        return;
    }
    if (auto* radome = model->getComponent<Radome>()) {
        radome->EnableRadome(false, 0.5f, 1.0f);
    }
    AimControl* aim = AimControl::Instance;
    if (aim == nullptr || !aim->node().isChildOf(model) || aim->aimSolver == nullptr) {
        return;
    }
    if (ShakerRig::Instance != nullptr) {
        setSeaState(1.0f);
    }
    // The satellite is chosen, and tracking switched on, once the antenna has started: its start aims at the
    // scene's default target.
    mPendingStart = autoTrack;
    mModelFrame = engine::Time::frameCount();
}

void TrackingControls::chooseSatellite(engine::Node& model) {
    SatelliteTarget* targets = SatelliteTarget::Instance();
    if (targets == nullptr) {
        return;
    }
    if (auto* bands = model.getComponentInChildren<SatelliteFrequencyBand>(true)) {
        targets->SetSatelliteTargets(bands->bands);
        if (!targets->availableSatelliteTargets.empty()) {
            targets->SetSatelliteAsTarget(targets->availableSatelliteTargets.front());
            bands->SetTipPSColor(0);
        }
    } else {
        targets->ClearSatelliteTargets();
    }
}

void TrackingControls::toggleTracking() {
    if (AimControl* aim = AimControl::Instance) {
        aim->SetActive(!aim->active);
        engine::Log::info(aim->active ? "Tracking on" : "Tracking off");
        if (!aim->active) {
            mFineLogged = false;
            mSignalLogged = false;
        }
    }
}

void TrackingControls::toggleShipMotion() {
    if (ShakerRig* rig = ShakerRig::Instance) {
        rig->SetActive(!rig->active);
        engine::Log::info(rig->active ? "Ship motion on" : "Ship motion off");
    }
}

void TrackingControls::setSeaState(float value) {
    if (seaState != nullptr) {
        seaState->SetSpeed(value);
        engine::Log::info(seaState->caption());
    } else if (ShakerRig* rig = ShakerRig::Instance) {
        rig->speed = 3.0f * value + 7.0f;
    }
}

void TrackingControls::toggleRadome() {
    if (Radome* radome = Radome::Instance) {
        radome->EnableRadome(!radome->isVisible, 1.0f, 0.0f);
        engine::Log::info(radome->isVisible ? "Radome on" : "Radome off");
    }
}

void TrackingControls::toggleSatelliteView() {
    if (FlipToSatellite* flip = FlipToSatellite::Instance) {
        flip->InstaFlip();
        engine::Log::info(flip->flipped ? "Satellite view" : "Antenna view");
    }
}

void TrackingControls::toggleSweep() {
    if (AimControl* aim = AimControl::Instance) {
        aim->SetContinuousSimpleMove(!aim->ContinuousSimpleMove());
        engine::Log::info(aim->ContinuousSimpleMove() ? "Demonstration sweep on" : "Demonstration sweep off");
    }
}

void TrackingControls::update() {
    if (!keysEnabled) {
        return;
    }
    if (Input::getKeyDown(Key::T)) {
        toggleTracking();
    }
    if (Input::getKeyDown(Key::M)) {
        toggleShipMotion();
    }
    if (Input::getKeyDown(Key::Num1)) {
        setSeaState(0.0f);
    }
    if (Input::getKeyDown(Key::Num2)) {
        setSeaState(1.0f);
    }
    if (Input::getKeyDown(Key::Num3)) {
        setSeaState(2.0f);
    }
    if (Input::getKeyDown(Key::R)) {
        toggleRadome();
    }
    if (Input::getKeyDown(Key::V)) {
        toggleSatelliteView();
    }
    if (Input::getKeyDown(Key::S)) {
        toggleSweep();
    }
}

void TrackingControls::lateUpdate() {
    AimControl* aim = AimControl::Instance;
    if (mPendingStart && aim != nullptr && engine::Time::frameCount() > mModelFrame) {
        mPendingStart = false;
        chooseSatellite(*aim->node().root());
        aim->SetActive(true);
        engine::Log::info("Tracking on");
    }
    if (aim == nullptr || !aim->active) {
        return;
    }
    // Reported once per lock, after AimControl has made this frame's decision.
    if (!mFineLogged && aim->aimSolver != nullptr && aim->aimSolver->enabled()) {
        mFineLogged = true;
        engine::Log::info(
            fmt::format("Fine aim solver holds the beam ({:.2f} degrees off)", aim->angleToTarget));
    }
    if (!mSignalLogged && aim->radioSignal != nullptr && aim->radioSignal->isPlaying()) {
        mSignalLogged = true;
        engine::Log::info("Radio signal on");
    }
}

} // namespace app
