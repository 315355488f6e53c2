#include "app/screens/ProductViewShortcuts.h"

#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SetShakerRigSpeed.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "app/widgets/SlidePanel.h"
#include "app/widgets/SnapSlider.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ik/AimSolver.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"

#include <fmt/format.h>

namespace app {

using engine::Input;
using engine::Key;

namespace {

// The switch's row and every block around it up to the panel are shown.
bool shown(const engine::Node* n) {
    const UIProductViewScreen* view = UIProductViewScreen::Instance;
    const engine::Node* top =
        view != nullptr && view->slidePanel != nullptr ? &view->slidePanel->node() : nullptr;
    for (const engine::Node* at = n; at != nullptr && at != top; at = at->parent()) {
        if (!at->activeSelf()) {
            return false;
        }
    }
    return n != nullptr;
}

bool shown(const SnapSlider* sw) {
    return sw != nullptr && shown(&sw->node());
}

} // namespace

void ProductViewShortcuts::remapReferences(const engine::CloneMap& map) {
    map.remap(help);
}

void ProductViewShortcuts::awake() {
    if (auto* models = ModelManager::Find()) {
        mModelChanged = models->OnModelChanged.connect(this, &ProductViewShortcuts::onModelChanged);
    }
}

void ProductViewShortcuts::notice(const std::string& text) {
    engine::Log::info(text);
    OnNotice.raise(text);
}

void ProductViewShortcuts::onModelChanged(engine::Node* model) {
    mFineLogged = false;
    mSignalLogged = false;
    mSweepRequested = false;
    mPendingTrack = trackOnOpen && model != nullptr;
}

bool ProductViewShortcuts::keysAllowed() const {
    const UIProductViewScreen* view = UIProductViewScreen::Instance;
    const UIManager* hub = UIManager::Instance;
    if (view == nullptr || view->inTransition() || (hub != nullptr && !hub->IsProductScreen())) {
        return false;
    }
    // Letters typed into a field are the field's.
    auto* ui = const_cast<ProductViewShortcuts*>(this)->app().find<engine::ui::UISystem>();
    return ui == nullptr || ui->events().selected() == nullptr;
}

bool ProductViewShortcuts::flip(SnapSlider* sw) const {
    if (!shown(sw)) {
        return false;
    }
    if (auto* input = InputManager::Instance()) {
        input->NoteUserInput();
    }
    sw->setIsOn(!sw->isOn());
    return true;
}

void ProductViewShortcuts::toggleHelp() {
    if (const UIProductViewScreen* view = UIProductViewScreen::Instance; help == nullptr && view != nullptr) {
        help = const_cast<engine::Node&>(view->node()).find("ShortcutHelp");
    }
    if (help != nullptr) {
        help->setActive(!help->activeSelf());
    }
}

void ProductViewShortcuts::press(char key) {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    if (view == nullptr) {
        return;
    }
    switch (key) {
    case 'T':
        tracking();
        break;
    case 'V':
        satelliteView();
        break;
    case 'R':
        radome();
        break;
    case 'M':
        shipMotion();
        break;
    case '1':
    case '2':
    case '3':
        seaState(static_cast<float>(key - '1'));
        break;
    case 'S':
        sweep();
        break;
    case 'C':
        if (!flip(view->componentSlider)) {
            notice("This product has no components to isolate");
        }
        break;
    case 'A':
        if (!flip(view->arSlider)) {
            notice("AR is not available on this device");
        }
        break;
    case 'I':
        flip(view->idleSlider);
        notice(view->idleSlider != nullptr && view->idleSlider->isOn() ? "Idle mode on" : "Idle mode off");
        break;
    case 'B':
        flip(view->backgroundColorSlider);
        notice(view->backgroundColorSlider != nullptr && view->backgroundColorSlider->isOn()
                   ? "Dark background"
                   : "Light background");
        break;
    case 'P':
        if (!flip(view->pointingChartSlider)) {
            notice("No pointing chart for this product");
        } else {
            // The chart logs this itself.
            OnNotice.raise(view->pointingChartSlider->isOn() ? "Pointing chart shown"
                                                             : "Pointing chart hidden");
        }
        break;
    case '?':
        toggleHelp();
        break;
    default:
        break;
    }
}

void ProductViewShortcuts::tracking() {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    const AimControl* aim = AimControl::Instance;
    if (aim == nullptr || !shown(view->satelliteSlider)) {
        notice("No tracking simulation for this product");
        return;
    }
    if (aim->aimSolver == nullptr) {
        notice("This antenna does not track; S runs its demonstration sweep");
        return;
    }
    // A sweep holds the tracking request aside; the key answers the request, so the sweep ends first.
    mSweepRequested = false;
    view->SetContinuousSimpleMove(false);
    flip(view->satelliteSlider);
    if (!aim->active) {
        mFineLogged = false;
        mSignalLogged = false;
    }
    notice(aim->active ? "Tracking on" : "Tracking off");
}

void ProductViewShortcuts::satelliteView() {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    if (FlipToSatellite::Instance == nullptr || !shown(view->satelliteView) ||
        !shown(view->satelliteSliderArea)) {
        notice("No satellite view for this product");
        return;
    }
    // The view follows the beam: the switch waits for tracking.
    if (view->satelliteViewSliderDisabler != nullptr && view->satelliteViewSliderDisabler->activeSelf()) {
        notice("The satellite view needs tracking: press T");
        return;
    }
    flip(view->satelliteViewSlider);
    notice(FlipToSatellite::Instance->flipped ? "Satellite view" : "Antenna view");
}

void ProductViewShortcuts::radome() {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    const Radome* dome = Radome::Instance;
    if (dome == nullptr || !flip(view->domeSlider)) {
        notice("This product has no radome to open");
        return;
    }
    if (dome->animatedRadome) {
        notice(dome->IsOpen() ? dome->animatedRadomeText : "Top closed");
    } else {
        notice(dome->IsOpen() ? "Radome off" : "Radome on");
    }
}

void ProductViewShortcuts::shipMotion() {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    if (!flip(view->movementSlider)) {
        notice("This product has no ship motion");
        return;
    }
    notice(view->movementSlider->isOn() ? "Ship motion on" : "Ship motion off");
}

void ProductViewShortcuts::seaState(float value) {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    if (view->movementViewSlider == nullptr || !shown(view->movementViewSliderArea) ||
        !shown(view->movementSliderArea)) {
        notice("This product has no ship motion");
        return;
    }
    view->movementViewSlider->setValue(value);
    if (const auto* caption = view->movementViewSliderArea->getComponent<SetShakerRigSpeed>()) {
        notice(caption->caption());
    }
}

void ProductViewShortcuts::sweep() {
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    const AimControl* aim = AimControl::Instance;
    if (aim == nullptr || aim->ikBase == nullptr || !shown(view->satelliteSliderArea)) {
        notice("No demonstration sweep for this product");
        return;
    }
    if (auto* input = InputManager::Instance()) {
        input->NoteUserInput();
    }
    if (aim->aimSolver == nullptr) {
        // The antenna's only switch is the sweep's.
        flip(view->satelliteSlider);
        mSweepRequested = view->satelliteSlider->isOn();
    } else {
        mSweepRequested = !mSweepRequested;
        view->SetContinuousSimpleMove(mSweepRequested);
    }
    notice(mSweepRequested ? "Demonstration sweep on" : "Demonstration sweep off");
}

void ProductViewShortcuts::update() {
    // The end of idle stops the sweep idle started; one the user asked for goes on.
    if (const AimControl* aim = AimControl::Instance;
        aim != nullptr && mSweepRequested && !aim->ContinuousSimpleMove()) {
        if (UIProductViewScreen* view = UIProductViewScreen::Instance) {
            view->SetContinuousSimpleMove(true);
        }
    }
    if (!keysAllowed()) {
        return;
    }
    static constexpr std::pair<Key, char> KEYS[] = {
        {Key::T, 'T'},    {Key::V, 'V'},    {Key::R, 'R'}, {Key::M, 'M'},  {Key::Num1, '1'},
        {Key::Num2, '2'}, {Key::Num3, '3'}, {Key::S, 'S'}, {Key::C, 'C'},  {Key::A, 'A'},
        {Key::I, 'I'},    {Key::B, 'B'},    {Key::P, 'P'}, {Key::F1, '?'},
    };
    const bool ctrl = Input::getKey(Key::LeftCtrl) || Input::getKey(Key::RightCtrl);
    for (const auto& [k, c] : KEYS) {
        if (!ctrl && Input::getKeyDown(k)) {
            press(c);
        }
    }
    if (Input::inputString().find('?') != std::string::npos) {
        press('?');
    }
}

void ProductViewShortcuts::lateUpdate() {
    const AimControl* aim = AimControl::Instance;
    UIProductViewScreen* view = UIProductViewScreen::Instance;
    // Once the antenna has started (its start aims at the scene's default target) and the panel knows it.
    if (mPendingTrack && aim != nullptr && aim->aimSolver != nullptr && view != nullptr &&
        shown(view->satelliteSlider) && !view->inTransition()) {
        mPendingTrack = false;
        if (!view->satelliteSlider->isOn()) {
            view->satelliteSlider->setIsOn(true);
        }
        // The mechanics that track are seen: a plain dome goes by itself; an animated top opens.
        if (const Radome* dome = Radome::Instance;
            dome != nullptr && dome->animatedRadome && shown(view->domeSlider) && !view->domeSlider->isOn()) {
            view->domeSlider->setIsOn(true);
        }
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
