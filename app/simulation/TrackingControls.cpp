#include "app/simulation/TrackingControls.h"

#include "app/simulation/AimControl.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SatelliteFrequencyBand.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/SetShakerRigSpeed.h"
#include "app/simulation/ShakerRig.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ik/AimSolver.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <fmt/format.h>

namespace app {

namespace {
// Long enough for every kind of dome to have moved: an animated top opens in 1.5 s.
constexpr float RADOME_MOVE_SECONDS = 1.6f;
} // namespace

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

void TrackingControls::notice(const std::string& text) {
    engine::Log::info(text);
    OnNotice.raise(text);
}

void TrackingControls::userInput() const {
    if (auto* input = InputManager::Instance()) {
        input->NoteUserInput();
    }
}

void TrackingControls::OnModelChanged(engine::Node* model) {
    mFineLogged = false;
    mSignalLogged = false;
    mSweepRequested = false;
    stopRoutine(mOpenRadome);
    mOpenRadome.reset();
    stopRoutine(mRefit);
    mRefit.reset();
    if (model == nullptr) {
        return;
    }
    // The product is first seen as it is delivered, then its radome opens on the mechanics that track.
    if (model->getComponent<Radome>() != nullptr) {
        mOpenRadome = startRoutine(openRadomeLater(radomeOpenDelay));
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

engine::Routine TrackingControls::openRadomeLater(float delay) {
    co_await engine::Seconds{delay};
    if (Radome* radome = Radome::Instance; radome != nullptr && !radome->IsOpen()) {
        radome->SetOpen(true, 0.5f, 0.0f);
        mRefit = startRoutine(refitWhenMoved());
    }
}

// An opened or closed dome changes the model's outline: once it has moved, the camera fits it again.
engine::Routine TrackingControls::refitWhenMoved() {
    co_await engine::Seconds{RADOME_MOVE_SECONDS};
    // The satellite view frames the satellite, not the antenna.
    if (const FlipToSatellite* flip = FlipToSatellite::Instance; flip != nullptr && flip->flipped) {
        co_return;
    }
    if (auto* cameras = CameraManager::Instance(); cameras != nullptr && cameras->OrbitCam() != nullptr) {
        cameras->OrbitCam()->RefitModel();
    }
}

void TrackingControls::chooseSatellite(engine::Node& model) {
    SatelliteTarget* targets = SatelliteTarget::Instance();
    if (targets == nullptr) {
        return;
    }
    if (auto* bands = model.getComponentInChildren<SatelliteFrequencyBand>(true)) {
        targets->SetSatelliteTargets(bands->bands);
        if (!targets->availableSatelliteTargets.empty()) {
            // From a real site, the first band satellite that can be seen and reached.
            const int first = std::max(0, targets->firstChoosable());
            targets->SetSatelliteAsTarget(
                targets->availableSatelliteTargets[static_cast<std::size_t>(first)]);
            bands->SetTipPSColor(first);
        }
    } else {
        targets->ClearSatelliteTargets();
    }
}

void TrackingControls::toggleTracking() {
    AimControl* aim = AimControl::Instance;
    if (aim == nullptr) {
        notice("No tracking simulation for this product");
        return;
    }
    if (aim->aimSolver == nullptr) {
        notice("This antenna does not track; S runs its demonstration sweep");
        return;
    }
    userInput();
    // A sweep holds the tracking request aside; the key answers the request, so the sweep ends first.
    mSweepRequested = false;
    aim->SetContinuousSimpleMove(false);
    aim->SetActive(!aim->active);
    if (!aim->active) {
        mFineLogged = false;
        mSignalLogged = false;
    }
    notice(aim->active ? "Tracking on" : "Tracking off");
}

void TrackingControls::toggleShipMotion() {
    ShakerRig* rig = ShakerRig::Instance;
    if (rig == nullptr) {
        notice("This product has no ship motion");
        return;
    }
    userInput();
    rig->SetActive(!rig->active);
    notice(rig->active ? "Ship motion on" : "Ship motion off");
}

void TrackingControls::setSeaState(float value) {
    if (ShakerRig::Instance == nullptr) {
        notice("This product has no ship motion");
        return;
    }
    if (seaState != nullptr) {
        seaState->SetSpeed(value);
        notice(seaState->caption());
    } else {
        ShakerRig::Instance->speed = 3.0f * value + 7.0f;
    }
}

void TrackingControls::toggleRadome() {
    Radome* radome = Radome::Instance;
    if (radome == nullptr) {
        notice("This product has no radome to open");
        return;
    }
    userInput();
    stopRoutine(mOpenRadome);
    mOpenRadome.reset();
    radome->SetOpen(!radome->IsOpen(), 1.0f, 0.0f);
    stopRoutine(mRefit);
    mRefit = startRoutine(refitWhenMoved());
    if (radome->animatedRadome) {
        notice(radome->IsOpen() ? radome->animatedRadomeText : "Top closed");
    } else {
        notice(radome->IsOpen() ? "Radome off" : "Radome on");
    }
}

void TrackingControls::toggleSatelliteView() {
    FlipToSatellite* flip = FlipToSatellite::Instance;
    if (flip == nullptr) {
        notice("No satellite view for this product");
        return;
    }
    userInput();
    AimControl* aim = AimControl::Instance;
    // The view follows the beam: without tracking the antenna aims at no satellite, and it flips back.
    if (!flip->flipped && (aim == nullptr || !aim->active || aim->simpleMove)) {
        notice("The satellite view needs tracking: press T");
        return;
    }
    flip->InstaFlip();
    notice(flip->flipped ? "Satellite view" : "Antenna view");
}

void TrackingControls::toggleSweep() {
    AimControl* aim = AimControl::Instance;
    if (aim == nullptr || aim->ikBase == nullptr) {
        notice("No demonstration sweep for this product");
        return;
    }
    userInput();
    mSweepRequested = !mSweepRequested;
    aim->SetContinuousSimpleMove(mSweepRequested);
    notice(mSweepRequested ? "Demonstration sweep on" : "Demonstration sweep off");
}

void TrackingControls::update() {
    // The end of idle stops the sweep idle started; one the user asked for goes on.
    if (AimControl* aim = AimControl::Instance;
        aim != nullptr && mSweepRequested && !aim->ContinuousSimpleMove()) {
        aim->SetContinuousSimpleMove(true);
    }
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
        notice("Tracking on");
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
