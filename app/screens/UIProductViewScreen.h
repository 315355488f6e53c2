#pragma once

// The product view screen.
//
// Sections of UIProductViewScreen.cpp: creation and showing, the one-time wiring (Init), the handlers Init
// installs (gestures, switches), the view mode, the model change and its bindings, the radome, the
// satellite view and the sweep, loading, login, the background colour, references.

#include "app/shared/BackgroundColor.h"
#include "app/shared/EventManager.h"
#include "app/shared/LoginObject.h"
#include "app/shared/UIScreen.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIBehaviour.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
namespace ui {
class CanvasGroup;
class RawImage;
class Slider;
class Text;
} // namespace ui
} // namespace engine

namespace app {

class SatelliteInfoWindow;
class SlidePanel;
class SlidePanelMinimizeable;
class SnapSlider;
class UIBackgroundColorChanger;
class UILoading;

// The screen in front of which the product's 3D model is shown. It owns the control panel, a slide panel of
// switches that appear only where the placed model carries what they drive (the radome, the component
// view, tracking or the demonstration sweep, the satellite view and its band chooser, the ship's motion and
// its sea state), besides the 3D/AR switch, idle mode and the background colour. Each new model
// reconfigures the panel: the last model's bindings are removed, the new model's made, and the model is
// passed on. The gesture input's idle, shake, double tap and two-finger swipe become switch changes.
class UIProductViewScreen : public engine::ui::UIBehaviour<UIProductViewScreen, UIScreen> {
public:
    // The first one created.
    static inline engine::Published<UIProductViewScreen, engine::Wins::First> Instance;

    // --- References set in the scene ---
    SlidePanel* slidePanel = nullptr;
    SnapSlider* idleSlider = nullptr;
    SnapSlider* arSlider = nullptr; // on = 3D orbit view, off = AR; hidden without AR support
    SnapSlider* domeSlider = nullptr;
    SnapSlider* componentSlider = nullptr;
    engine::ui::Text* domeSliderTitle = nullptr;
    engine::Node* satelliteSliderArea = nullptr; // carries a SlidePanelMinimizeable
    engine::ui::Text* satelliteSliderAreaTitle = nullptr;
    SnapSlider* satelliteSlider = nullptr; // tracking, or the demonstration sweep
    engine::Node* satelliteView = nullptr;
    SnapSlider* satelliteViewSlider = nullptr;
    engine::Node* satelliteViewSliderDisabler = nullptr;
    engine::Node* satelliteBandViewInfo = nullptr;
    engine::Node* movementSliderArea = nullptr; // carries a SlidePanelMinimizeable
    SnapSlider* movementSlider = nullptr;
    engine::Node* movementViewSliderArea = nullptr;
    engine::ui::Slider* movementViewSlider = nullptr; // the sea state
    engine::Node* movementViewSliderDisabler = nullptr;
    engine::Node* domeSliderArea = nullptr;
    engine::Node* lookAtSpecificSatelliteSlider = nullptr; // the band chooser
    engine::Node* conmponentView = nullptr;                // (spelled so)
    engine::Node* componentSliderArea = nullptr;
    engine::Node* componentInfo = nullptr;
    SnapSlider* backgroundColorSlider = nullptr; // on = grey, off = white
    engine::Node* pointingChartRow = nullptr;    // tracking antennas
    SnapSlider* pointingChartSlider = nullptr;   // the sky overlay's pointing chart
    engine::Node* siteRow = nullptr;             // opens the site picker
    engine::ui::Text* siteText = nullptr;
    SatelliteInfoWindow* satInfo = nullptr;
    std::vector<engine::Node*> arSpecificUIs;
    std::vector<engine::Node*> orbitSpecificUIs;
    UILoading* loadingUI = nullptr;     // while a model is being read
    UILoading* downloadingUI = nullptr; // while a model archive downloads
    engine::Node* activeView = nullptr;
    engine::Node* startView = nullptr; // carries a UIStartView
    engine::Node* loginButton = nullptr;
    engine::Node* logoutButton = nullptr;
    engine::Node* defaultPartnerLogo = nullptr;
    engine::ui::RawImage* partnerLogo = nullptr;
    UIBackgroundColorChanger* backgroundChanger = nullptr;
    // The panel's controls, which take no taps while the screen comes or goes.
    engine::ui::CanvasGroup* panelControls = nullptr;
    // The AR session's support check and its answers (the AR manager's); without them the device's role
    // answers: the phone and tablet platforms do AR.
    std::function<void()> checkARSupport;
    engine::Sink<bool>* arSupportAnswers = nullptr;
    std::function<bool()> inARMode;

    // --- State ---
    BackgroundColor currentClr = BackgroundColor::Grey;
    bool isInitialized = false;
    bool prevRadomeMode = false;
    bool prevMovementMode = false;
    // The two-finger swipe drives ReverseSetDome (an animated radome) rather than SetDome.
    bool prevDomeAnim = false;

    engine::Event<UIProductViewScreen, BackgroundColor> OnBackgroundColorChanged;
    engine::Event<UIProductViewScreen, BackgroundColor> OnColorChanged;
    engine::Event<UIProductViewScreen, engine::Node*> OnModelChanged;

    // --- Showing ---
    void Init() override;
    void Show(ScreenTransition transitionType, DoneCallback onTransitionDone, float transititionTime,
              bool onlyFade) override;
    void Hide(ScreenTransition transitionType, DoneCallback onTransitionDone,
              float transititionTime) override;
    void ResetCam(UIScreen* screen);
    // Called by the hub after a faded show.
    void OnShowStart();
    void ShowARMode();
    void ShowOrbitMode();
    void ToggleCameraMode(bool toggle);
    // The screen is fading in or out: taps on the panel wait until it stands.
    [[nodiscard]] bool inTransition() const { return mInTransition; }

    // --- Switches ---
    void ComponentViewOff();
    void SetDome(bool on);
    void ReverseSetDome(bool on);
    void OnViewModeChanged(bool isOrbitMode);
    void OnModelChangedCallback(engine::Node* model);
    void UnsubscribeWithoutErrors();
    void InitialRadomeMove(bool toggle);
    void OnRadomeToggle(bool toggle);
    void SatelliteFlip(bool);
    void SetSatViewSlider(bool b);
    void SetContinuousSimpleMove(bool value);
    void OnARSupport(bool supported);
    // Opens (or closes) the sky overlay's site picker; closePanel first moves the panel in, where it covers
    // the view.
    void OpenSitePicker(bool closePanel);

    // --- Loading, login, background ---
    void InitiateLoad(EventType type, EventStatus state, bool isSuccess, const std::string& msg);
    void OnLoggedIn(const LoginRecord& obj);
    void OnBackgroundColorChangedCallback(BackgroundColor color);

    // The gesture handlers Init installs.
    void OnIdle();
    void OnStopIdle();
    void OnShake();
    void OnDoubleTap();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onDestroy() override;
    void showWorkingView();
    void stopIndicators();
    [[nodiscard]] bool inAR() const;
    [[nodiscard]] SlidePanelMinimizeable* satelliteBlock() const;
    [[nodiscard]] SlidePanelMinimizeable* movementBlock() const;
    [[nodiscard]] bool hasFineAim() const;
    void onSatelliteSwitch(bool on);
    void onMovementSwitch(bool on);
    void onBackgroundSwitch(bool on);
    void onComponentSwitch(bool on);
    void onARSwitch(bool on);
    void bindSwipe();
    void configureDome(engine::Node* model);
    void configureSatellite(engine::Node* model);
    void configureSky(bool tracks);
    UIScreen::DoneCallback guarded(DoneCallback done);
    void setPanelTaps();
    // A dome that opened or closed changed the model's outline: once it has moved, the camera fits it again.
    engine::Routine refitWhenMoved(float seconds);
    void refitAfterDome(float seconds);
    engine::RoutineHandle mRefit;

    // Listeners of the current model's components: removed at the next model change, before the model
    // they reach can be gone.
    std::vector<engine::ScopedConnection> mModelBindings;
    engine::ScopedConnection mSwipe;
    std::vector<engine::ScopedConnection> mInit;
    engine::ScopedConnection mARSupport;
    int mTransitionId = 0;
    bool mInTransition = false;
};

} // namespace app
