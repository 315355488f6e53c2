/*
 * Runs the product view's panel of switches and fits it to the view mode, the login and the model
 * on show. Init makes the lasting connections once and keeps them in mInit; each model change
 * first drops the last model's bindings and then sets up the dome, component and satellite blocks
 * for the new one. Switches act on one another through their change events, so it matters whether
 * a switch is set before or after a listener is added. Showing and hiding lock the panel until the
 * latest transition is done, and dome moves end in a delayed refit of the orbit camera.
 */
#include "app/screens/UIProductViewScreen.h"

#include "app/content/UILoading.h"
#include "app/screens/UIManager.h"
#include "app/screens/UIStartView.h"
#include "app/shared/DeviceInfo.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/NorthFinder.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SatelliteFrequencyBand.h"
#include "app/simulation/SatelliteInfoWindow.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/ShakerRig.h"
#include "app/simulation/SkyOverlay.h"
#include "app/simulation/UIChooseSatellite.h"
#include "app/theme/UIBackgroundColorChanger.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/ComponentView.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/MoveCamera.h"
#include "app/viewer/UIComponentManager.h"
#include "app/widgets/SlidePanel.h"
#include "app/widgets/SlidePanelMinimizeable.h"
#include "app/widgets/SnapSlider.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/ik/AimSolver.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string_view>

namespace app {

namespace {

// Long enough for every kind of dome to have moved at the switch's speed: an animated top opens in 1.5 s.
constexpr float RADOME_MOVE_SECONDS = 1.6f;

// Scene references may be null, so these helpers turn a missing one into no action, or into
// "inactive" and "off" when asked.
void setActive(engine::Node* n, bool active) {
    if (n != nullptr) {
        n->setActive(active);
    }
}

bool isActive(const engine::Node* n) {
    // This is the node's own flag, not that of its parents: a block inside a closed panel still
    // counts as active, so gestures can work its switch.
    return n != nullptr && n->activeSelf();
}

bool isOn(const SnapSlider* s) {
    return s != nullptr && s->isOn();
}

void setOn(SnapSlider* s, bool on) {
    if (s != nullptr) {
        s->setIsOn(on);
    }
}

engine::Node* nodeOf(SnapSlider* s) {
    return s != nullptr ? &s->node() : nullptr;
}

// The model's own component of that type (a component of the last model may still be published while it
// goes).
template <class T> T* carried(engine::Node* model, T* instance) {
    // The component may sit on the model's root node or below it. A null model gives null, so
    // callers treat "no model" and "a model without this part" alike.
    return model != nullptr && instance != nullptr &&
                   (&instance->node() == model || instance->node().isChildOf(model))
               ? instance
               : nullptr;
}

} // namespace

// --- Creation and showing ----------------------------------------------------------------------------------

void UIProductViewScreen::awake() {
    Instance.publish(*this);
    if (arSupportAnswers != nullptr) {
        mARSupport = arSupportAnswers->connect([this](bool supported) { OnARSupport(supported); });
    }
}

void UIProductViewScreen::onDestroy() {
    Instance.withdraw(*this);
}

void UIProductViewScreen::OnARSupport(bool supported) {
    setActive(nodeOf(arSlider), supported);
}

// Only the latest transition counts: one that was cut short by the next (the screen shown again while it
// fades out) never calls back, and must not leave the panel locked.
UIScreen::DoneCallback UIProductViewScreen::guarded(DoneCallback done) {
    // Say Show takes id 1 and Hide takes id 2 before the first is done: a late call for 1 finds 1
    // != 2 and leaves the panel locked, and the call for 2 unlocks it.
    const int id = ++mTransitionId;
    mInTransition = true;
    setPanelTaps();
    return [this, id, done = std::move(done)](UIScreen* screen) {
        // The caller's callback runs before the id is compared. If it starts another transition,
        // mTransitionId has moved on by then, and the lock stays in place for the new one.
        if (done) {
            done(screen);
        }
        ResetCam(screen);
        if (id == mTransitionId) {
            mInTransition = false;
        }
        setPanelTaps();
    };
}

void UIProductViewScreen::setPanelTaps() {
    if (panelControls != nullptr) {
        panelControls->interactable = !mInTransition;
    }
}

void UIProductViewScreen::Show(ScreenTransition transitionType, DoneCallback onTransitionDone,
                               float transititionTime, bool onlyFade) {
    // An installed check replaces the guess by platform. Without one, Windows counts as having no
    // AR and every other system as having it, which decides whether the AR switch is shown.
    if (checkARSupport) {
        checkARSupport();
    } else {
        OnARSupport(DeviceInfo::Os != OS::Windows);
    }
    UIScreen::Show(transitionType, guarded(std::move(onTransitionDone)), transititionTime, onlyFade);
}

void UIProductViewScreen::Hide(ScreenTransition transitionType, DoneCallback onTransitionDone,
                               float transititionTime) {
    UIScreen::Hide(transitionType, guarded(std::move(onTransitionDone)), transititionTime);
}

// Runs at the end of each guarded transition, whether the screen was shown or hidden; the screen
// argument is not used. A missing camera manager, orbit camera or MoveCamera means there is
// nothing to reset.
void UIProductViewScreen::ResetCam(UIScreen*) {
    CameraManager* cameras = CameraManager::Instance();
    engine::Camera* orbit = cameras != nullptr ? cameras->orbitCamera : nullptr;
    if (auto* shift = orbit != nullptr ? orbit->getComponent<MoveCamera>() : nullptr) {
        shift->Reset();
    }
}

void UIProductViewScreen::showWorkingView() {
    setActive(startView, false);
    setActive(activeView, true);
}

void UIProductViewScreen::OnShowStart() {
    if (arSlider != nullptr) {
        // On stands for the orbit view and off for AR, the same mapping that ToggleCameraMode
        // uses.
        arSlider->setIsOn(CameraManager::OrbitViewShown());
    }
    showWorkingView();
    if (startView != nullptr) {
        if (auto* start = startView->getComponent<UIStartView>()) {
            start->Init();
        }
    }
}

void UIProductViewScreen::ShowARMode() {
    showWorkingView();
    if (slidePanel != nullptr) {
        slidePanel->InstaHide();
    }
    // The camera is not switched here directly: that is left to the switch's listener, which Init
    // connects to ToggleCameraMode.
    setOn(arSlider, false);
}

void UIProductViewScreen::ShowOrbitMode() {
    showWorkingView();
    if (slidePanel != nullptr) {
        slidePanel->InstaHide();
    }
    setOn(arSlider, true);
    // The direct call asks for the orbit camera whatever the switch's listeners do, for instance
    // before Init has connected them.
    ToggleCameraMode(true);
}

void UIProductViewScreen::ToggleCameraMode(bool toggle) {
    if (auto* cameras = CameraManager::Instance()) {
        cameras->ToggleCameraSettings(toggle ? CameraMode::orbit : CameraMode::ar, true);
    }
}

// An installed inARMode decides alone; otherwise whatever is not the orbit view counts as AR.
bool UIProductViewScreen::inAR() const {
    if (inARMode) {
        return inARMode();
    }
    return !CameraManager::OrbitViewShown();
}

// --- Init
// ----------------------------------------------------------------------------------------------------

void UIProductViewScreen::Init() {
    // A second run would connect every handler again, and each switch would then act twice.
    if (isInitialized) {
        return;
    }
    setActive(conmponentView, true);
    setActive(satelliteBandViewInfo, false);
    setActive(satInfo != nullptr ? &satInfo->node() : nullptr, false);
    setActive(componentInfo, false);
    setActive(lookAtSpecificSatelliteSlider, false);
    UIScreen::Init();
    if (isActive(nodeOf(arSlider))) {
        arSlider->setIsOn(CameraManager::OrbitViewShown());
    }
    if (idleSlider != nullptr) {
        mInit.push_back(idleSlider->OnValueChanged.connect([](bool on) {
            if (InputManager* input = InputManager::Instance()) {
                input->SetIdleMode(on);
            }
        }));
    }
    // Init connects no listener to the dome switch: configureDome adds one at each model change,
    // because the first move of a new radome is handled differently from later ones.
    if (Radome* radome = Radome::Instance) {
        setOn(domeSlider, radome->isVisible);
    } else {
        setActive(domeSliderArea, false);
    }
    if (ComponentView::Instance != nullptr) {
        setOn(componentSlider, false);
    } else {
        setActive(componentSliderArea, false);
    }
    if (InputManager* input = InputManager::Instance()) {
        mInit.push_back(input->OnIdle.connect([this] { OnIdle(); }));
        mInit.push_back(input->OnStopIdle.connect([this] { OnStopIdle(); }));
        mInit.push_back(input->OnShake.connect([this] { OnShake(); }));
        mInit.push_back(input->OnDoubleTap.connect([this] { OnDoubleTap(); }));
    }
    bindSwipe();
    if (arSlider != nullptr) {
        mInit.push_back(arSlider->OnValueChanged.connect([this](bool on) { onARSwitch(on); }));
    }
    if (satelliteSlider != nullptr) {
        mInit.push_back(satelliteSlider->OnValueChanged.connect([this](bool on) { onSatelliteSwitch(on); }));
    }
    if (satelliteViewSlider != nullptr) {
        mInit.push_back(satelliteViewSlider->OnValueChanged.connect(
            [this](bool on) { setActive(satInfo != nullptr ? &satInfo->node() : nullptr, on); }));
    }
    if (movementSlider != nullptr) {
        mInit.push_back(movementSlider->OnValueChanged.connect([this](bool on) { onMovementSwitch(on); }));
    }
    if (backgroundColorSlider != nullptr) {
        mInit.push_back(
            backgroundColorSlider->OnValueChanged.connect([this](bool on) { onBackgroundSwitch(on); }));
    }
    if (componentSlider != nullptr) {
        mInit.push_back(componentSlider->OnValueChanged.connect([this](bool on) { onComponentSwitch(on); }));
    }
    if (pointingChartSlider != nullptr) {
        // The overlay holds whether the chart is shown; the switch asks it and follows it (configureSky).
        mInit.push_back(pointingChartSlider->OnValueChanged.connect([](bool on) {
            if (SkyOverlay* sky = SkyOverlay::Instance) {
                sky->showPlot(on);
            }
        }));
    }
    // Both indicators start hidden and are shown only when a load reports that it begins.
    stopIndicators();
    showWorkingView();
    // This is a second listener on the AR switch: onARSwitch sees to the component labels, this
    // one changes the camera mode. The camera manager's answer then comes back through
    // OnCameraModeUpdate, connected below, and ends in OnViewModeChanged.
    if (arSlider != nullptr) {
        mInit.push_back(arSlider->OnValueChanged.connect([this](bool on) { ToggleCameraMode(on); }));
    }
    if (auto* cameras = CameraManager::Instance()) {
        mInit.push_back(cameras->OnCameraModeUpdate.connect(
            [this](CameraMode mode) { OnViewModeChanged(mode == CameraMode::orbit); }));
    }
    if (backgroundChanger != nullptr) {
        mInit.push_back(backgroundChanger->OnColorChanged.connect(
            [this](BackgroundColor c) { OnBackgroundColorChangedCallback(c); }));
    }
    if (auto* models = ModelManager::Instance()) {
        mInit.push_back(
            models->OnModelChanged.connect([this](engine::Node* m) { OnModelChangedCallback(m); }));
    }
    mInit.push_back(EventManager::OnDataStatusEvent.connect(
        [this](EventType t, EventStatus s, bool ok, const std::string& msg) {
            InitiateLoad(t, s, ok, msg);
        }));
    if (UIManager* hub = UIManager::Instance) {
        // The connection comes before the request, so that a record raised in answer to it is
        // heard. Without a hub, a null record puts the login buttons and logos in their logged-out
        // state.
        mInit.push_back(hub->OnLoggedIn.connect([this](const LoginRecord& login) { OnLoggedIn(login); }));
        hub->RequestLoggedInCallback();
    } else {
        OnLoggedIn(nullptr);
    }
    // No mode change has been heard yet, so the handler is called once by hand to bring the
    // background and the mode's own controls in line with the current view.
    OnViewModeChanged(CameraManager::OrbitViewShown());
    isInitialized = true;
}

// The swipe drives the dome switch: SetDome, or ReverseSetDome while an animated radome's binding holds.
void UIProductViewScreen::bindSwipe() {
    InputManager* input = InputManager::Instance();
    if (input == nullptr) {
        return;
    }
    mSwipe = input->OnTwoFingerSwipe.connect([this](bool down) {
        // The flag is read at each swipe, not when the connection is made, so one connection
        // serves both kinds of radome. A swipe that reports true turns the switch on for a plain
        // dome and off for an animated one.
        if (prevDomeAnim) {
            ReverseSetDome(down);
        } else {
            SetDome(down);
        }
    });
}

// --- Handlers installed by Init
// ------------------------------------------------------------------------------

void UIProductViewScreen::OnIdle() {
    // Both values are read before the switches are turned off, because OnStopIdle puts these
    // remembered values back.
    prevRadomeMode = isOn(domeSlider);
    setOn(domeSlider, false);
    prevMovementMode = isOn(movementSlider);
    setOn(movementSlider, false);
}

void UIProductViewScreen::OnStopIdle() {
    setOn(domeSlider, prevRadomeMode);
    setOn(movementSlider, prevMovementMode);
}

void UIProductViewScreen::OnShake() {
    if (!isActive(movementSliderArea) || movementSlider == nullptr) {
        return;
    }
    movementSlider->setIsOn(!movementSlider->isOn());
    if (SlidePanelMinimizeable* block = movementBlock()) {
        // onMovementSwitch sizes the block only while the slide panel is active. A shake sizes it
        // in either case, opening it only when the movement is on and its slider area is active.
        block->ChangeSize(isActive(movementViewSliderArea) && movementSlider->isOn(), true);
    }
}

void UIProductViewScreen::OnDoubleTap() {
    // A double tap does nothing in AR, while the component view is on, or when the model has no
    // satellite block.
    if (inAR() || (ComponentView::Instance != nullptr && isOn(componentSlider)) ||
        !isActive(satelliteSliderArea) || satelliteSlider == nullptr) {
        return;
    }
    satelliteSlider->setIsOn(!satelliteSlider->isOn());
}

void UIProductViewScreen::onARSwitch(bool) {
    if (isActive(nodeOf(componentSlider))) {
        if (UIComponentManager* labels = UIComponentManager::Instance) {
            labels->ReapplyMats();
        }
    }
}

void UIProductViewScreen::onSatelliteSwitch(bool on) {
    // The satellite view depends on the satellite switch, so it goes off with it, and the disabler
    // node is active for as long as the switch is off.
    if (!on) {
        setOn(satelliteViewSlider, false);
    }
    setActive(satelliteViewSliderDisabler, !on);
    if (slidePanel != nullptr && slidePanel->node().activeSelf()) {
        if (SlidePanelMinimizeable* block = satelliteBlock()) {
            block->ChangeSize(on, false);
        }
    }
    if (on) {
        setOn(componentSlider, false);
    }
    SatelliteTarget* targets = SatelliteTarget::Instance();
    // Only an antenna with an aim solver and several satellites has the chooser and its band card;
    // for others both are left as they are.
    if (hasFineAim() && targets != nullptr && targets->useMultipleSatellites) {
        // The first band first, then the chooser, which aims at the band it shows as it appears.
        if (on && !targets->availableSatelliteTargets.empty()) {
            // From a real site, the first band satellite that can be seen and reached.
            const auto first = static_cast<std::size_t>(std::max(0, targets->firstChoosable()));
            // A negative answer from firstChoosable has become index 0, the first band, and the
            // list was found not to be empty just above.
            targets->SetSatelliteAsTarget(targets->availableSatelliteTargets[first]);
        }
        setActive(lookAtSpecificSatelliteSlider, on);
        setActive(satelliteBandViewInfo, on);
    }
}

// Works as onSatelliteSwitch does: the disabler is active while the movement is off, and the block
// grows only if its slider area is active too.
void UIProductViewScreen::onMovementSwitch(bool on) {
    setActive(movementViewSliderDisabler, !on);
    if (slidePanel != nullptr && slidePanel->node().activeSelf()) {
        if (SlidePanelMinimizeable* block = movementBlock()) {
            block->ChangeSize(on && isActive(movementViewSliderArea), false);
        }
    }
    if (on) {
        setOn(componentSlider, false);
    }
}

void UIProductViewScreen::onBackgroundSwitch(bool on) {
    const BackgroundColor c = on ? BackgroundColor::Grey : BackgroundColor::White;
    OnColorChanged.raise(c);
    // The colour is stored after the event, so a listener that reads currentClr while it is being
    // told still finds the last one.
    currentClr = c;
}

void UIProductViewScreen::onComponentSwitch(bool on) {
    if (ComponentView* view = ComponentView::Instance) {
        view->ToggleComponents(on);
    }
    // The component view excludes the satellite, the movement and the dome. The rule holds from
    // both sides: turning one of those on turns this switch off in its own handler. It cannot go
    // round in circles, since only "on" switches others, and it only switches them off.
    if (on) {
        setOn(satelliteSlider, false);
        setOn(movementSlider, false);
        setOn(domeSlider, false);
    } else if (isActive(componentInfo)) {
        setActive(componentInfo, false);
    }
}

void UIProductViewScreen::ComponentViewOff() {
    if (isActive(componentSliderArea)) {
        setOn(componentSlider, false);
    }
}

// --- The view mode
// -------------------------------------------------------------------------------------------

void UIProductViewScreen::OnViewModeChanged(bool isOrbitMode) {
    // AR always gets grey; the orbit view gets the colour the background changer holds, or grey
    // when there is no changer.
    const BackgroundColor color =
        isOrbitMode && backgroundChanger != nullptr ? backgroundChanger->currentColor : BackgroundColor::Grey;
    OnBackgroundColorChangedCallback(color);
    OnColorChanged.raise(color);
    currentClr = color;
    for (engine::Node* n : orbitSpecificUIs) {
        setActive(n, isOrbitMode);
    }
    for (engine::Node* n : arSpecificUIs) {
        setActive(n, !isOrbitMode);
    }
    SatelliteTarget* targets = SatelliteTarget::Instance();
    const bool multiple = targets != nullptr && targets->useMultipleSatellites;
    // With a single satellite, the satellite view belongs to the orbit view only, so entering AR
    // turns it off. With several satellites it may stay on.
    if (!isOrbitMode && isOn(satelliteViewSlider) && !multiple) {
        satelliteViewSlider->setIsOn(false);
    }
    if (SlidePanelMinimizeable* block = satelliteBlock()) {
        // With an aim solver and one satellite the block can open in the orbit view but not in AR;
        // with several satellites it can open in both. Without a solver it stays closed.
        block->setIsMaximizeable((multiple || isOrbitMode) && hasFineAim());
        if (isOrbitMode && isOn(satelliteSlider)) {
            block->InstantSize(true);
        }
    }
    if (isActive(componentSliderArea) && isOn(componentSlider)) {
        componentSlider->setIsOn(false);
    }
}

// --- The model change
// ----------------------------------------------------------------------------------------

SlidePanelMinimizeable* UIProductViewScreen::satelliteBlock() const {
    return satelliteSliderArea != nullptr ? satelliteSliderArea->getComponent<SlidePanelMinimizeable>()
                                          : nullptr;
}

SlidePanelMinimizeable* UIProductViewScreen::movementBlock() const {
    return movementSliderArea != nullptr ? movementSliderArea->getComponent<SlidePanelMinimizeable>()
                                         : nullptr;
}

// An antenna without a solver can only do the demonstration sweep, so this tells the two kinds of
// satellite block apart.
bool UIProductViewScreen::hasFineAim() const {
    const AimControl* aim = AimControl::Instance;
    return aim != nullptr && aim->aimSolver != nullptr;
}

void UIProductViewScreen::OnModelChangedCallback(engine::Node* model) {
    setActive(satelliteBandViewInfo, false);
    stopIndicators();
    // The last model's handlers go before any switch is set for the new one. Otherwise resetting a
    // switch would run handlers meant for the old model.
    UnsubscribeWithoutErrors();
    // The dome and satellite steps look up the new model's parts through carried and hide the
    // block of a part it does not have.
    configureDome(model);
    ComponentView* view = model != nullptr ? carried(model, ComponentView::Instance.get()) : nullptr;
    if (view != nullptr) {
        setActive(componentSliderArea, true);
        setOn(componentSlider, false);
    } else {
        setActive(componentSliderArea, false);
    }
    configureSatellite(model);
    // Raised last, so that listeners find the panel already set up for the new model.
    OnModelChanged.raise(model);
}

void UIProductViewScreen::configureDome(engine::Node* model) {
    Radome* radome = carried(model, Radome::Instance.get());
    if (radome == nullptr) {
        // A hidden switch is left off, so that no gesture or key finds it on for the next model.
        setOn(domeSlider, false);
        setActive(domeSliderArea, false);
        return;
    }
    setActive(domeSliderArea, true);
    // The switch is put on before the listener is added and off after it, so the second step is a
    // real change from on to off. It reaches InitialRadomeMove with false, which opens the new
    // model's dome, and that handler then gives its place to OnRadomeToggle.
    setOn(domeSlider, true);
    if (domeSlider != nullptr) {
        domeSlider->OnValueChanged.add(this, &UIProductViewScreen::InitialRadomeMove);
        domeSlider->setIsOn(false);
    }
    if (radome->animatedRadome && !prevDomeAnim) {
        // bindSwipe reads the same flag, so from here on a swipe goes through ReverseSetDome.
        prevDomeAnim = true;
        if (domeSliderTitle != nullptr) {
            domeSliderTitle->text = radome->animatedRadomeText;
        }
    } else if (!radome->animatedRadome && prevDomeAnim) {
        prevDomeAnim = false;
        if (domeSliderTitle != nullptr) {
            domeSliderTitle->text = "Dome";
        }
    }
}

void UIProductViewScreen::configureSatellite(engine::Node* model) {
    AimControl* aim = carried(model, AimControl::Instance.get());
    engine::Node* satInfoNode = satInfo != nullptr ? &satInfo->node() : nullptr;
    // Without an antenna that can be aimed, the satellite block, the movement block and the info
    // window are all put away.
    if (aim == nullptr) {
        setOn(movementSlider, false);
        setActive(movementSliderArea, false);
        setActive(satelliteSliderArea, false);
        setActive(satInfoNode, false);
        return;
    }
    SlidePanelMinimizeable* block = satelliteBlock();
    SatelliteTarget* targets = SatelliteTarget::Instance();
    if (aim->aimSolver == nullptr) {
        // An antenna shown with the demonstration sweep only.
        setOn(movementSlider, false);
        setActive(movementSliderArea, false);
        setActive(satInfoNode, false);
        setActive(satelliteSliderArea, true);
        configureSky(false);
        if (satelliteSliderAreaTitle != nullptr) {
            satelliteSliderAreaTitle->text = "Simple Movement";
        }
        if (satelliteSlider != nullptr) {
            satelliteSlider->OnValueChanged.add(this, &UIProductViewScreen::SetContinuousSimpleMove);
        }
        if (block != nullptr) {
            block->setIsMaximizeable(false);
        }
        // Here the listener is added before the switch is turned off, so if the last model left it
        // on, the new antenna's sweep is told to stop.
        setOn(satelliteSlider, false);
        return;
    }
    if (satInfo != nullptr) {
        const NorthFinder* finder = NorthFinder::Instance;
        if (const SatelliteInfo* info = finder != nullptr ? finder->CurrentSatInfo() : nullptr) {
            satInfo->SetSatelliteInfo(info->Operator, info->Name, info->Type, info->Services);
        }
    }
    setActive(satelliteSliderArea, true);
    configureSky(true);
    if (satelliteSliderAreaTitle != nullptr) {
        satelliteSliderAreaTitle->text = "Satellite";
    }
    // Turned off before the new bindings are made, so the change reaches only the lasting handler
    // from Init and not the new antenna.
    setOn(satelliteSlider, false);
    if (satelliteSlider != nullptr) {
        // The switch outlives the antenna, and this binding stays until the next model change. The
        // weak reference gives null once the antenna has gone, and the switch then does nothing to
        // it.
        const engine::Weak<AimControl> weak(aim);
        mModelBindings.push_back(satelliteSlider->OnValueChanged.connect([weak](bool on) {
            if (AimControl* a = weak.get()) {
                a->SetActive(on);
            }
        }));
        satelliteSlider->OnValueChanged.add(this, &UIProductViewScreen::SetSatViewSlider);
    }
    if (block != nullptr) {
        // Opening is allowed for now and the block is drawn closed; the final answer is given at
        // the end, after the satellite targets have been set or cleared.
        block->setIsMaximizeable(true);
        block->InstantSize(false);
    }
    // Turned off before SatelliteFlip is added, so that resetting the switch does not flip the
    // view.
    setOn(satelliteViewSlider, false);
    if (satelliteViewSlider != nullptr) {
        satelliteViewSlider->OnValueChanged.add(this, &UIProductViewScreen::SatelliteFlip);
    }
    // Only a model with a shaker gets the movement block. The switch is turned off before the rig
    // is bound, so the new rig is not told of the reset.
    if (ShakerRig* rig = carried(model, ShakerRig::Instance.get())) {
        setActive(movementSliderArea, true);
        setActive(movementViewSliderArea, true);
        setOn(movementSlider, false);
        if (movementSlider != nullptr) {
            const engine::Weak<ShakerRig> weak(rig);
            mModelBindings.push_back(movementSlider->OnValueChanged.connect([weak](bool on) {
                if (ShakerRig* r = weak.get()) {
                    r->SetActive(on);
                }
            }));
        }
        if (SlidePanelMinimizeable* motion = movementBlock()) {
            motion->InstantSize(false);
        }
        if (movementViewSlider != nullptr) {
            // The middle sea state, told also when the slider stands there already: the new rig has no
            // tempo until the slider's listeners give it one.
            movementViewSlider->setValueWithoutNotify(movementViewSlider->minValue());
            movementViewSlider->setValue(1.0f);
        }
    } else {
        setOn(movementSlider, false);
        setActive(movementSliderArea, false);
    }
    // The model cannot be null here: carried returned an antenna, which it does only for a real
    // model.
    SatelliteFrequencyBand* bands = model->getComponentInChildren<SatelliteFrequencyBand>(true);
    if (targets != nullptr) {
        // A model with its own bands hands them over as targets and hides the plain satellite view
        // node; one without them clears the targets, so that none remain from the last model, and
        // shows that node.
        if (bands != nullptr) {
            targets->SetSatelliteTargets(bands->bands);
            setActive(satelliteView, false);
        } else {
            targets->ClearSatelliteTargets();
            setActive(satelliteView, true);
        }
    }
    // A new antenna's chooser starts on its first band.
    if (auto* chooser = lookAtSpecificSatelliteSlider != nullptr
                            ? lookAtSpecificSatelliteSlider->getComponent<UIChooseSatellite>()
                            : nullptr;
        chooser != nullptr && chooser->slider != nullptr) {
        // Set without notice, so that putting the slider back does not pick a band; the first band
        // becomes the target when the satellite switch is turned on.
        chooser->slider->setValueWithoutNotify(0.0f);
        // The band card shows that first band from the start, not empty fields until a band is picked.
        if (targets != nullptr && !targets->availableSatelliteTargets.empty() &&
            targets->availableSatelliteTargets.front() != nullptr) {
            chooser->SetSatelliteInfo(targets->availableSatelliteTargets.front()->name);
        }
    }
    if (block != nullptr) {
        // This replaces the provisional true given above. With one satellite the block can open
        // only in the orbit view, the same rule that OnViewModeChanged applies.
        block->setIsMaximizeable((targets != nullptr && targets->useMultipleSatellites) ||
                                 CameraManager::OrbitViewShown());
    }
}

// The chart and the site belong to an antenna that tracks; the sweep has neither.
void UIProductViewScreen::configureSky(bool tracks) {
    SkyOverlay* sky = SkyOverlay::Instance;
    const bool shown = tracks && sky != nullptr;
    setActive(pointingChartRow, shown);
    setActive(siteRow, shown);
    if (!shown) {
        return;
    }
    sky->siteText = siteText;
    // The switch takes the overlay's state before the binding below is made, so any call that
    // Init's listener makes to showPlot carries the value the overlay already has.
    setOn(pointingChartSlider, sky->plotShown);
    if (pointingChartSlider != nullptr) {
        SnapSlider* chart = pointingChartSlider;
        // With Init's listener this ties the two both ways: the switch calls showPlot, and a
        // change made elsewhere comes back through OnPlotShown. It is kept with the model's
        // bindings, so the next model change drops it and it does not pile up.
        mModelBindings.push_back(sky->OnPlotShown.connect([chart](bool on) { chart->setIsOn(on); }));
    }
}

void UIProductViewScreen::OpenSitePicker(bool closePanel) {
    SkyOverlay* sky = SkyOverlay::Instance;
    // The picker stays shut during a transition, as the panel's own controls do.
    if (sky == nullptr || inTransition()) {
        return;
    }
    if (closePanel && slidePanel != nullptr) {
        slidePanel->SetIsOut(false);
    }
    sky->togglePicker();
}

void UIProductViewScreen::UnsubscribeWithoutErrors() {
    if (domeSlider != nullptr) {
        // Either radome handler may be bound, depending on whether the first move has already
        // happened, so both are removed.
        domeSlider->OnValueChanged.remove(this, &UIProductViewScreen::InitialRadomeMove);
        domeSlider->OnValueChanged.remove(this, &UIProductViewScreen::OnRadomeToggle);
    }
    if (satelliteSlider != nullptr) {
        satelliteSlider->OnValueChanged.remove(this, &UIProductViewScreen::SetContinuousSimpleMove);
        satelliteSlider->OnValueChanged.remove(this, &UIProductViewScreen::SetSatViewSlider);
    }
    if (satelliteViewSlider != nullptr) {
        satelliteViewSlider->OnValueChanged.remove(this, &UIProductViewScreen::SatelliteFlip);
    }
    // The components of the last model are reached only through these, whether or not they still exist.
    mModelBindings.clear();
}

// --- The radome
// ----------------------------------------------------------------------------------------------

void UIProductViewScreen::SetDome(bool on) {
    // In AR this does nothing, while ReverseSetDome has no such test. Both ignore the call when
    // the model has no dome block.
    if (!inAR() && isActive(domeSliderArea)) {
        setOn(domeSlider, on);
    }
}

void UIProductViewScreen::ReverseSetDome(bool on) {
    if (isActive(domeSliderArea)) {
        setOn(domeSlider, !on);
    }
}

void UIProductViewScreen::InitialRadomeMove(bool toggle) {
    if (Radome* radome = Radome::Instance) {
        radome->EnableRadome(toggle, 0.5f, 1.0f);
        // The wait matches the move asked for above: 0.5 is half the switch's speed, which doubles
        // the 1.6 s, and 1 s of delay comes first, so 1 + 1.6 * 2 = 4.2 s.
        refitAfterDome(1.0f + RADOME_MOVE_SECONDS * 2.0f);
    }
    if (domeSlider != nullptr) {
        // This handler serves one move only; from the next change on, OnRadomeToggle moves the
        // dome at full speed and without delay.
        domeSlider->OnValueChanged.remove(this, &UIProductViewScreen::InitialRadomeMove);
        domeSlider->OnValueChanged.add(this, &UIProductViewScreen::OnRadomeToggle);
    }
}

void UIProductViewScreen::OnRadomeToggle(bool toggle) {
    if (Radome* radome = Radome::Instance) {
        radome->EnableRadome(toggle, 1.0f, 0.0f);
        refitAfterDome(RADOME_MOVE_SECONDS);
    }
    if (toggle) {
        setOn(componentSlider, false);
    }
}

void UIProductViewScreen::refitAfterDome(float seconds) {
    // A new move cancels the wait of the one before, so only the last one refits the camera.
    // Switching at 0 s and again at 1 s gives one refit, at 2.6 s.
    if (mRefit) {
        stopRoutine(mRefit);
    }
    mRefit = startRoutine(refitWhenMoved(seconds));
}

engine::Routine UIProductViewScreen::refitWhenMoved(float seconds) {
    co_await engine::Seconds{seconds};
    // The satellite view frames the satellite, not the antenna.
    if (const FlipToSatellite* flip = FlipToSatellite::Instance; flip != nullptr && flip->flipped) {
        co_return;
    }
    // The camera is looked up after the wait, since it may have gone or been replaced in the
    // meantime.
    if (auto* cameras = CameraManager::Instance(); cameras != nullptr && cameras->OrbitCam() != nullptr) {
        cameras->OrbitCam()->RefitModel();
    }
}

// --- The satellite view and the sweep
// -------------------------------------------------------------------------

void UIProductViewScreen::SatelliteFlip(bool) {
    // The switch's value is not used, since InstaFlip takes no direction; each call simply asks
    // for a flip.
    if (FlipToSatellite* flip = FlipToSatellite::Instance) {
        flip->InstaFlip();
    }
}

void UIProductViewScreen::SetSatViewSlider(bool b) {
    if (satelliteViewSlider != nullptr) {
        // This can only turn the satellite view off: with b false the result is false, and with b
        // true the switch keeps the value it has.
        satelliteViewSlider->setIsOn(b && satelliteViewSlider->isOn());
    }
}

void UIProductViewScreen::SetContinuousSimpleMove(bool value) {
    if (AimControl* aim = AimControl::Instance) {
        aim->SetContinuousSimpleMove(value);
    }
}

// --- Loading
// -------------------------------------------------------------------------------------------------

void UIProductViewScreen::stopIndicators() {
    for (UILoading* indicator : {loadingUI, downloadingUI}) {
        if (indicator != nullptr) {
            indicator->node().setActive(false);
            indicator->StopLoading();
        }
    }
}

void UIProductViewScreen::InitiateLoad(EventType type, EventStatus state, bool isSuccess,
                                       const std::string&) {
    UILoading* indicator = nullptr;
    if (type == EventType::ModelData) {
        indicator = loadingUI;
    } else if (type == EventType::AssetbundleData) {
        indicator = downloadingUI;
    }
    // Other kinds of event have no indicator and are ignored.
    if (indicator == nullptr) {
        return;
    }
    // A step that succeeds leaves the indicator running; OnModelChangedCallback stops it when the
    // model arrives.
    if (state == EventStatus::Initialize) {
        indicator->node().setActive(true);
        indicator->StartLoading();
    } else if (!isSuccess) {
        // A load that failed brings no model change, which would otherwise be the only thing to stop it.
        indicator->node().setActive(false);
        indicator->StopLoading();
    }
}

// --- Login
// ---------------------------------------------------------------------------------------------------

void UIProductViewScreen::OnLoggedIn(const LoginRecord& obj) {
    const bool in = LoginObject::loggedIn(obj);
    setActive(loginButton, !in);
    setActive(defaultPartnerLogo, !in);
    setActive(logoutButton, in);
    setActive(partnerLogo != nullptr ? &partnerLogo->node() : nullptr, in);
    // The record is read only once it counts as logged in, so the null record that Init may pass
    // is not followed. A login without logo data keeps the texture that is already there.
    if (!in || partnerLogo == nullptr || obj->rawLogo.empty()) {
        return;
    }
    // The view does not copy the bytes, so it is good only while the record lives, which covers
    // the decoding on the next line.
    std::string_view bytes(reinterpret_cast<const char*>(obj->rawLogo.data()), obj->rawLogo.size());
    auto image = engine::ImageCodec::decode(bytes);
    if (!image) {
        engine::Log::warning("The partner logo could not be read: " + image.error());
        return;
    }
    partnerLogo->texture = std::make_shared<engine::Texture>(std::move(*image), "PartnerLogo");
    // The logo keeps its height and takes its width from the picture: 60 high with a 400 by 200
    // image gives 60 * (400 / 200) = 120. The height test prevents a division by zero.
    if (auto* rt = partnerLogo->rectTransform(); rt != nullptr && partnerLogo->texture->height() > 0) {
        const float h = rt->size().y;
        const float w = h * (static_cast<float>(partnerLogo->texture->width()) /
                             static_cast<float>(partnerLogo->texture->height()));
        rt->setSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, w);
    }
}

// --- The background colour
// -----------------------------------------------------------------------------------

void UIProductViewScreen::OnBackgroundColorChangedCallback(BackgroundColor color) {
    // Both events are raised here, whereas the background switch raises only OnColorChanged. The
    // background changer and each change of view mode come through this method.
    OnBackgroundColorChanged.raise(color);
    OnColorChanged.raise(color);
    currentClr = color;
}

// --- References
// ----------------------------------------------------------------------------------------------

void UIProductViewScreen::remapReferences(const engine::CloneMap& map) {
    // The base class remaps its own references first. A scene reference added to this class needs
    // a line here too, or a copy of the screen would go on pointing at the nodes it was copied
    // from.
    UIScreen::remapReferences(map);
    map.remap(slidePanel);
    map.remap(idleSlider);
    map.remap(arSlider);
    map.remap(domeSlider);
    map.remap(componentSlider);
    map.remap(domeSliderTitle);
    map.remap(satelliteSliderArea);
    map.remap(satelliteSliderAreaTitle);
    map.remap(satelliteSlider);
    map.remap(satelliteView);
    map.remap(satelliteViewSlider);
    map.remap(satelliteViewSliderDisabler);
    map.remap(satelliteBandViewInfo);
    map.remap(movementSliderArea);
    map.remap(movementSlider);
    map.remap(movementViewSliderArea);
    map.remap(movementViewSlider);
    map.remap(movementViewSliderDisabler);
    map.remap(domeSliderArea);
    map.remap(lookAtSpecificSatelliteSlider);
    map.remap(conmponentView);
    map.remap(componentSliderArea);
    map.remap(componentInfo);
    map.remap(backgroundColorSlider);
    map.remap(pointingChartRow);
    map.remap(pointingChartSlider);
    map.remap(siteRow);
    map.remap(siteText);
    map.remap(satInfo);
    map.remap(arSpecificUIs);
    map.remap(orbitSpecificUIs);
    map.remap(loadingUI);
    map.remap(downloadingUI);
    map.remap(activeView);
    map.remap(startView);
    map.remap(loginButton);
    map.remap(logoutButton);
    map.remap(defaultPartnerLogo);
    map.remap(partnerLogo);
    map.remap(backgroundChanger);
    map.remap(panelControls);
}

} // namespace app
