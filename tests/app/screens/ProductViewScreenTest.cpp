// The product view screen in the main scene with the demo catalogue's models: which switches each model
// shows and what each drives, the gestures as switch changes, the last model's bindings gone with it, the
// panel during the screen's fades, the background and its followers.

#include "app/screens/ProductViewShortcuts.h"
#include "app/screens/UIManager.h"
#include "app/shared/ColorReferences.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/PointingPlot.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SatelliteInfoWindow.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/ShakerRig.h"
#include "app/simulation/SitePickerList.h"
#include "app/simulation/SkyOverlay.h"
#include "app/theme/UIBackgroundColorChanger.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ComponentView.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/UIComponentInfo.h"
#include "app/viewer/UIComponentManager.h"
#include "app/widgets/SlidePanel.h"
#include "app/widgets/SlidePanelMinimizeable.h"
#include "app/widgets/SnapSlider.h"
#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/app/screens/ProductViewRig.h"

using namespace productviewtest;
using engine::Node;

namespace {

class ProductViewScreenTest : public ProductViewRig {
protected:
    void SetUp() override {
        if (demoModels().empty()) {
            GTEST_SKIP() << "the demo catalogue generator is not built";
        }
        showProductView();
        ASSERT_TRUE(view->isInitialized);
        input()->SetSimulateTouch(false);
    }

    static app::InputManager* input() { return app::InputManager::Instance(); }

    // A finger's tap on the 3D view, left of the panel, and a second one soon after.
    void doubleTap() {
        frames(30);
        for (int i = 0; i < 2; ++i) {
            engine::Input::touchDown(7, {300.0f, 400.0f});
            frames(1);
            engine::Input::touchUp(7, {300.0f, 400.0f});
            frames(3);
        }
    }
    // Two fingers side by side moving up or down together.
    void swipe(bool down) {
        engine::Vec2 a{250.0f, 400.0f};
        engine::Vec2 b{400.0f, 400.0f};
        engine::Input::touchDown(1, a);
        engine::Input::touchDown(2, b);
        frames(1);
        const float dy = down ? -40.0f : 40.0f;
        a.y += dy;
        b.y += dy;
        engine::Input::touchMove(1, a);
        engine::Input::touchMove(2, b);
        frames(1);
        engine::Input::touchUp(1, a);
        engine::Input::touchUp(2, b);
        frames(2);
    }
    void shake() {
        frames(80); // past the shake's cooldown
        engine::Input::shake();
        frames(3);
    }
    void goIdle() {
        const float idleTime = input()->idleTime;
        input()->idleTime = 0.0f;
        input()->SetIdleMode(true);
        frames(1);
        input()->idleTime = idleTime;
        ASSERT_TRUE(input()->idle);
    }
};

struct Row {
    const char* product;
    const char* domeTitle; // nullptr: no dome switch
    bool components;
    const char* satelliteTitle; // nullptr: no satellite block
    bool satelliteView;
    bool bands;
    bool sea;
};

// Which switches each demo product shows (the 3D/AR switch only with AR support, the view's two always).
const Row TABLE[] = {
    {"SeaTrack 60", "Dome", false, "Satellite", true, false, false},
    {"SeaTrack 100", "Dome", true, "Satellite", true, false, false},
    {"SeaTrack 125 Ku/Ka", "Dome", false, "Satellite", false, true, false},
    {"SeaTrack 150 Ka", "Top open", false, "Satellite", true, false, false},
    {"SeaTrack 80", "Dome", false, "Satellite", true, false, false},
    {"SeaView 45 TV", nullptr, false, "Simple Movement", false, false, false},
    {"FleetLink L200", "Dome", false, "Satellite", true, false, true},
    {"Below Deck Unit BDU-2", nullptr, true, nullptr, false, false, false},
};

} // namespace

// Each demo product: the switches it shows, their titles, and what each drives.
TEST_F(ProductViewScreenTest, EachDemoProductShowsTheSwitchesOfWhatItCarries) {
    for (const Row& row : TABLE) {
        SCOPED_TRACE(row.product);
        Node* model = place(row.product);
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(shows("Model/View3D")) << "no AR on the desktop";
        EXPECT_EQ(shows("Model/Dome"), row.domeTitle != nullptr);
        EXPECT_EQ(shows("Model/Components"), row.components);
        EXPECT_EQ(shows("Tracking"), row.satelliteTitle != nullptr);
        EXPECT_EQ(shows("Sea"), row.sea);
        EXPECT_TRUE(shows("View/Idle"));
        EXPECT_TRUE(shows("View/Background"));
        if (row.domeTitle != nullptr) {
            EXPECT_EQ(view->domeSliderTitle->text, row.domeTitle);
            // The dome goes a second after the model is shown; the switch then drives it.
            frames(70);
            auto* radome = model->getComponent<app::Radome>();
            ASSERT_NE(radome, nullptr);
            EXPECT_FALSE(view->domeSlider->isOn());
            EXPECT_FALSE(radome->isVisible);
            view->domeSlider->setIsOn(true);
            EXPECT_TRUE(radome->isVisible);
            view->domeSlider->setIsOn(false);
            EXPECT_FALSE(radome->isVisible);
        }
        if (row.components) {
            view->componentSlider->setIsOn(true);
            EXPECT_FALSE(app::UIComponentManager::Instance->labels().empty());
            view->componentSlider->setIsOn(false);
            EXPECT_TRUE(app::UIComponentManager::Instance->labels().empty());
        }
        if (row.satelliteTitle != nullptr) {
            EXPECT_EQ(view->satelliteSliderAreaTitle->text, row.satelliteTitle);
            // The sweep's block stays at its first two rows.
            auto* block = view->satelliteSliderArea->getComponent<app::SlidePanelMinimizeable>();
            const bool opens = block->isMaximizeable();
            EXPECT_EQ(opens && shows("Tracking/SatelliteView"), row.satelliteView);
            EXPECT_EQ(shows("Tracking/Bands"), false) << "the chooser waits for tracking";
            app::AimControl* aim = app::AimControl::Instance;
            ASSERT_NE(aim, nullptr);
            view->satelliteSlider->setIsOn(true);
            if (aim->aimSolver != nullptr) {
                EXPECT_TRUE(aim->active) << "tracking";
            } else {
                EXPECT_TRUE(aim->ContinuousSimpleMove()) << "the demonstration sweep";
            }
            EXPECT_EQ(opens && shows("Tracking/Bands"), row.bands);
            EXPECT_EQ(view->satelliteBandViewInfo->activeSelf(), row.bands);
            if (row.satelliteView) {
                view->satelliteViewSlider->setIsOn(true);
                EXPECT_TRUE(app::FlipToSatellite::Instance->flipped);
                EXPECT_TRUE(view->satInfo->node().activeSelf());
                view->satelliteViewSlider->setIsOn(false);
                EXPECT_FALSE(app::FlipToSatellite::Instance->flipped);
            }
            view->satelliteSlider->setIsOn(false);
            EXPECT_FALSE(aim->active);
            EXPECT_FALSE(aim->ContinuousSimpleMove());
        }
        if (row.sea) {
            app::ShakerRig* rig = app::ShakerRig::Instance;
            ASSERT_NE(rig, nullptr);
            view->movementSlider->setIsOn(true);
            EXPECT_TRUE(rig->active);
            EXPECT_NEAR(rig->speed, 10.0f, 1e-4f) << "the middle sea state";
            view->movementViewSlider->setValue(2.0f);
            EXPECT_NEAR(rig->speed, 13.0f, 1e-4f);
            view->movementSlider->setIsOn(false);
            EXPECT_FALSE(rig->active);
        }
    }
}

// The gestures as switch changes: a double tap toggles tracking (not while isolating components), a shake
// the ship's motion (only where the ship has a motion block), a swipe of two fingers the radome (downwards
// closes a plain dome, upwards opens an animated one's top), idle takes the dome and the motion away and
// gives them back when it ends.
TEST_F(ProductViewScreenTest, GesturesBecomeSwitchChanges) {
    place("FleetLink L200");
    frames(70);
    doubleTap();
    EXPECT_TRUE(view->satelliteSlider->isOn());
    EXPECT_TRUE(app::AimControl::Instance->active);
    doubleTap();
    EXPECT_FALSE(view->satelliteSlider->isOn());

    shake();
    EXPECT_TRUE(view->movementSlider->isOn());
    EXPECT_TRUE(app::ShakerRig::Instance->active);
    auto* sea = view->movementSliderArea->getComponent<app::SlidePanelMinimizeable>();
    EXPECT_EQ(sea->height(), sea->sizeMaximized) << "the sea state shows at once";

    swipe(true);
    EXPECT_TRUE(view->domeSlider->isOn()) << "a plain dome closes downwards";
    swipe(false);
    EXPECT_FALSE(view->domeSlider->isOn());

    view->domeSlider->setIsOn(true);
    goIdle();
    EXPECT_FALSE(view->domeSlider->isOn());
    EXPECT_FALSE(view->movementSlider->isOn());
    EXPECT_FALSE(app::ShakerRig::Instance->active);
    frames(90); // the idle view's camera move takes no input until it has ended
    engine::Input::touchDown(7, {300.0f, 400.0f});
    frames(1);
    engine::Input::touchUp(7, {300.0f, 400.0f});
    frames(1);
    EXPECT_FALSE(input()->idle);
    EXPECT_TRUE(view->domeSlider->isOn());
    EXPECT_TRUE(view->movementSlider->isOn());

    place("SeaTrack 150 Ka");
    frames(70);
    swipe(false);
    EXPECT_TRUE(view->domeSlider->isOn()) << "the animated top opens upwards";
    shake();
    EXPECT_FALSE(view->movementSlider->isOn()) << "no ship, no motion to toggle";
    place("Below Deck Unit BDU-2");
    swipe(true);
    EXPECT_FALSE(view->domeSlider->isOn()) << "no dome to drive";

    place("SeaTrack 100");
    frames(70);
    view->componentSlider->setIsOn(true);
    doubleTap();
    EXPECT_FALSE(view->satelliteSlider->isOn()) << "not while components are isolated";
}

// Isolation turns tracking, motion and the dome off; each of them turns isolation off.
TEST_F(ProductViewScreenTest, IsolationAndTheSimulationTakeTurns) {
    place("SeaTrack 100");
    frames(70);
    view->satelliteSlider->setIsOn(true);
    view->domeSlider->setIsOn(true);
    view->componentSlider->setIsOn(true);
    EXPECT_FALSE(view->satelliteSlider->isOn());
    EXPECT_FALSE(view->domeSlider->isOn());
    view->satelliteSlider->setIsOn(true);
    EXPECT_FALSE(view->componentSlider->isOn());
    view->componentSlider->setIsOn(true);
    view->domeSlider->setIsOn(true);
    EXPECT_FALSE(view->componentSlider->isOn());
}

// A model goes while one of its parts is isolated, its dome slides and its satellite view is on, and others
// come: the old model's components are no longer reached, and the switches drive the new model once each.
TEST_F(ProductViewScreenTest, TheLastModelsBindingsGoWithIt) {
    Node* unit = place("Below Deck Unit BDU-2");
    view->componentSlider->setIsOn(true);
    app::UIComponentManager* labels = app::UIComponentManager::Instance;
    ASSERT_FALSE(labels->labels().empty());
    for (app::UIComponentInfo* l : labels->labels()) {
        if (l->node().name == "Power supply") {
            labels->Choose(l->InfoComponent.get());
        }
    }
    ASSERT_NE(labels->isolation(), nullptr);
    (void)unit;

    Node* ship = place("FleetLink L200");
    EXPECT_EQ(labels->isolation(), nullptr);
    EXPECT_FALSE(view->componentSlider->isOn());
    frames(70);
    view->movementSlider->setIsOn(true);
    view->domeSlider->setIsOn(true); // a slide under way when the model goes
    view->satelliteSlider->setIsOn(true);
    (void)ship;

    // Another ship-less antenna: the old rig, radome and aim control are gone; the switches reach nothing
    // of them (AddressSanitizer would see a call into a destroyed one).
    place("SeaTrack 60");
    view->movementSlider->setIsOn(false);
    view->movementSlider->setIsOn(true);
    frames(70);
    view->domeSlider->setIsOn(true);
    EXPECT_TRUE(app::Radome::Instance->isVisible);

    // Tracking antennas one after the other: the satellite view flips once per switch, not once per model.
    for (const char* product : {"SeaTrack 80", "SeaTrack 100", "SeaTrack 60"}) {
        SCOPED_TRACE(product);
        place(product);
        view->satelliteSlider->setIsOn(true);
        view->satelliteViewSlider->setIsOn(true);
        EXPECT_TRUE(app::FlipToSatellite::Instance->flipped);
        view->satelliteViewSlider->setIsOn(false);
        EXPECT_FALSE(app::FlipToSatellite::Instance->flipped);
        view->satelliteSlider->setIsOn(false);
    }
}

// While the screen fades in or out, the panel takes no taps.
TEST_F(ProductViewScreenTest, TheSwitchesWaitWhileTheScreenComesAndGoes) {
    place("SeaTrack 60");
    auto* group = view->panelControls;
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->interactable);
    hub->ShowWelcomeScreen();
    hub->ShowProductView(false);
    frames(2);
    EXPECT_TRUE(view->inTransition());
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(view->satelliteSlider->slider->isInteractable());
    frames(static_cast<int>(hub->screenFadeSpeed * 60.0f) + 4);
    EXPECT_FALSE(view->inTransition());
    EXPECT_TRUE(group->interactable);
}

// The background switch: the 3D view's colour, the screen's announcements, the see-through parts of a
// chosen component, the label's line; in AR it is grey whatever the switch says.
TEST_F(ProductViewScreenTest, TheBackgroundSwitchTakesItsFollowersAlong) {
    Node* model = place("SeaTrack 100");
    engine::Camera* camera = view->backgroundChanger->targetCamera;
    ASSERT_NE(camera, nullptr);
    view->backgroundColorSlider->setIsOn(false);
    EXPECT_EQ(view->currentClr, app::BackgroundColor::White);
    EXPECT_FALSE(view->backgroundColorSlider->isOn());
    std::vector<app::BackgroundColor> told;
    auto conn = view->OnBackgroundColorChanged.connect([&](app::BackgroundColor c) { told.push_back(c); });

    // The demo archives bring no see-through materials: two stand in for them.
    auto* view3d = model->getComponentInChildren<app::ComponentView>(true);
    ASSERT_NE(view3d, nullptr);
    view3d->transparentMatDark = std::make_shared<engine::Material>();
    view3d->transparentMatLight = std::make_shared<engine::Material>();
    view->componentSlider->setIsOn(true);
    app::UIComponentManager* labels = app::UIComponentManager::Instance;
    app::UIComponentInfo* first = labels->labels().front();
    labels->Choose(first->InfoComponent.get());
    auto seeThrough = [&] {
        for (auto& [part, entries] : view3d->componentMaterials) {
            if (!entries.empty() &&
                entries.front().renderer.get()->sharedMaterial() != entries.front().materials.front()) {
                return entries.front().renderer.get()->sharedMaterial();
            }
        }
        return std::shared_ptr<engine::Material>{};
    };
    ASSERT_NE(seeThrough(), nullptr);
    EXPECT_EQ(seeThrough(), view3d->transparentMatLight);

    view->backgroundColorSlider->setIsOn(true);
    EXPECT_EQ(view->currentClr, app::BackgroundColor::Grey);
    EXPECT_EQ(told, std::vector<app::BackgroundColor>{app::BackgroundColor::Grey});
    EXPECT_EQ(camera->backgroundColor, view->backgroundChanger->greyColor);
    EXPECT_EQ(seeThrough(), view3d->transparentMatDark);
    EXPECT_EQ(first->line->getComponent<engine::ui::Image>()->color, first->onGrey);

    view->backgroundColorSlider->setIsOn(false);
    EXPECT_EQ(camera->backgroundColor, view->backgroundChanger->whiteColor);
    EXPECT_EQ(seeThrough(), view3d->transparentMatLight);
    EXPECT_EQ(first->line->getComponent<engine::ui::Image>()->color, first->onWhite);

    // The view mode switches isolation off and, in AR, announces grey.
    app::CameraManager::Instance()->ToggleCameraSettings(app::CameraMode::ar, true);
    EXPECT_FALSE(view->componentSlider->isOn());
    EXPECT_EQ(view->currentClr, app::BackgroundColor::Grey);
    app::CameraManager::Instance()->ToggleCameraSettings(app::CameraMode::orbit, true);
    EXPECT_EQ(view->currentClr, app::BackgroundColor::White);
}

// A partner's colour reaches the switches' tracks: an on switch turns at once.
TEST_F(ProductViewScreenTest, SwitchTracksTakeThePartnersColour) {
    app::ColorReferences::Initialize("#00AEEF", "#2B363E", "#323232"); // as the app starts
    place("SeaTrack 60");
    frames(2);
    auto* track = view->idleSlider->node().find("Track")->getComponent<engine::ui::Image>();
    ASSERT_TRUE(view->idleSlider->isOn());
    const engine::Color ours = app::ColorReferences::GetColor(app::ColorType::primaryColor).color;
    EXPECT_EQ(track->color, ours);
    app::ColorReferences::ChangeColorInApp(app::ColorType::primaryColor, "#0B5FA5");
    EXPECT_EQ(track->color, engine::math::rgba8(0x0B, 0x5F, 0xA5));
    app::ColorReferences::ClearColorType();
    view->idleSlider->setIsOn(false);
    view->idleSlider->setIsOn(true);
    EXPECT_EQ(track->color, app::ColorReferences::GetColor(app::ColorType::primaryColor).defaultColor);
    app::ColorReferences::useDefaultColor = false;
}

// The desktop's keys are taps on the panel's switches: each one says what it did, or why the product has
// nothing for it, and --track switches tracking on through the panel once the antenna is placed.
TEST_F(ProductViewScreenTest, KeysTapTheSwitchesAndSaySo) {
    auto* keys = scene->createRoot("Shortcuts")->addComponent<app::ProductViewShortcuts>();
    keys->trackOnOpen = true;
    std::vector<std::string> said;
    auto conn = keys->OnNotice.connect([&](const std::string& s) { said.push_back(s); });
    place("FleetLink L200");
    frames(70);
    EXPECT_TRUE(view->satelliteSlider->isOn()) << "--track";
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "Tracking on");

    struct Case {
        char key;
        const char* notice;
    };
    const Case ship[] = {{'M', "Ship motion on"}, {'3', "Heavy conditions"},
                         {'T', "Tracking off"},   {'V', "The satellite view needs tracking: press T"},
                         {'T', "Tracking on"},    {'V', "Satellite view"},
                         {'V', "Antenna view"},   {'M', "Ship motion off"}};
    for (const Case& c : ship) {
        keys->press(c.key);
        EXPECT_EQ(said.back(), c.notice) << c.key;
    }
    EXPECT_FALSE(view->movementSlider->isOn());
    EXPECT_TRUE(view->satelliteSlider->isOn());

    place("Below Deck Unit BDU-2");
    const Case unit[] = {
        {'M', "This product has no ship motion"},    {'1', "This product has no ship motion"},
        {'R', "This product has no radome to open"}, {'T', "No tracking simulation for this product"},
        {'V', "No satellite view for this product"}, {'S', "No demonstration sweep for this product"}};
    for (const Case& c : unit) {
        keys->press(c.key);
        EXPECT_EQ(said.back(), c.notice) << c.key;
    }
    keys->press('C');
    EXPECT_TRUE(view->componentSlider->isOn());

    // The shortcut list comes and goes.
    keys->press('?');
    ASSERT_NE(keys->help, nullptr);
    EXPECT_TRUE(keys->help->activeSelf());
    keys->press('?');
    EXPECT_FALSE(keys->help->activeSelf());
}

// The panel's pointing chart switch is the chart's one state: a tap shows and hides the chart, P taps it,
// and a chart shown elsewhere moves it. The site row names the site and opens the picker; the sweep has
// neither row.
TEST_F(ProductViewScreenTest, TheChartSwitchAndTheSiteRowDriveTheSkyOverlay) {
    Node* canvas = scene->createRoot("SkyCanvas");
    canvas->addComponent<engine::ui::RectTransform>();
    canvas->addComponent<engine::ui::Canvas>();
    app::SkyOverlay* sky = app::SkyOverlay::create(*canvas, 110.0f);
    auto* keys = scene->createRoot("Shortcuts")->addComponent<app::ProductViewShortcuts>();
    std::vector<std::string> said;
    auto conn = keys->OnNotice.connect([&](const std::string& s) { said.push_back(s); });
    ASSERT_NE(view->pointingChartSlider, nullptr);
    ASSERT_NE(view->siteRow, nullptr);

    place("SeaView 45 TV");
    EXPECT_FALSE(view->pointingChartRow->activeSelf());
    EXPECT_FALSE(view->siteRow->activeSelf());
    keys->press('P');
    EXPECT_EQ(said.back(), "No pointing chart for this product");
    EXPECT_FALSE(sky->plotShown);

    place("SeaTrack 60");
    ASSERT_TRUE(view->pointingChartRow->activeSelf());
    ASSERT_TRUE(view->siteRow->activeSelf());
    view->satelliteSlider->setIsOn(true);
    frames(2);
    view->pointingChartSlider->setIsOn(true);
    frames(1);
    EXPECT_TRUE(sky->plotShown);
    EXPECT_TRUE(sky->plot->node().activeInHierarchy());
    keys->press('P');
    frames(1);
    EXPECT_EQ(said.back(), "Pointing chart hidden");
    EXPECT_FALSE(view->pointingChartSlider->isOn());
    EXPECT_FALSE(sky->plot->node().activeSelf());
    sky->togglePlot();
    EXPECT_TRUE(view->pointingChartSlider->isOn());

    EXPECT_FALSE(view->siteText->text.empty());
    EXPECT_FALSE(sky->picker->isOpen());
    view->slidePanel->SetIsOut(true);
    frames(30);
    view->siteRow->getComponent<engine::ui::Button>()->press();
    frames(1);
    EXPECT_TRUE(sky->picker->isOpen());
    EXPECT_TRUE(sky->picker->node().activeInHierarchy());

    // The next antenna's switch starts where the chart stands.
    place("SeaTrack 80");
    EXPECT_EQ(view->pointingChartSlider->isOn(), sky->plotShown);
}
