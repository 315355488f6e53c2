#include "app/simulation/TrackingControls.h"

#include "AntennaRig.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SetShakerRigSpeed.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace simtest;
using engine::Key;
using engine::Node;

namespace {

class TrackingControlsTest : public SimulationTest {
protected:
    TrackingControlsTest() {
        app.add<engine::InputSystem>();
        viewer = std::make_unique<ViewerParts>(*scene);
        auto node = Node::createDetached("TrackingControls");
        seaState = node->addComponent<app::SetShakerRigSpeed>();
        controls = node->addComponent<app::TrackingControls>();
        controls->seaState = seaState;
        scene->adoptRoot(std::move(node));

        AntennaOptions options;
        options.decorate = [this](Node& ship) {
            dome = Node::create("Dome", &ship);
            auto* radome = ship.addComponent<app::Radome>();
            radome->radome = dome;
            ship.addComponent<app::FlipToSatellite>();
        };
        antenna = std::make_unique<AntennaRig>(*scene, options);
    }

    void press(Key key) {
        engine::Input::key(key, true);
        app.runFrame();
        engine::Input::key(key, false);
        app.runFrame();
    }

    app::SetShakerRigSpeed* seaState = nullptr;
    app::TrackingControls* controls = nullptr;
    Node* dome = nullptr;
    std::unique_ptr<ViewerParts> viewer;
    std::unique_ptr<AntennaRig> antenna;
};

} // namespace

TEST_F(TrackingControlsTest, PlacedAntennaLosesItsRadomeAndTracksOntoTheSatellite) {
    engine::LogCapture log;
    viewer->modelChanged(antenna->ship);
    EXPECT_FLOAT_EQ(antenna->rig->speed, 10.0f);
    EXPECT_EQ(seaState->caption(), "Medium conditions");
    app.runFrames(2);
    EXPECT_TRUE(antenna->aim->active);
    EXPECT_TRUE(dome->activeSelf()) << "first seen closed, as delivered";
    app.runFrames(60);
    EXPECT_TRUE(dome->activeSelf());
    EXPECT_GT(dome->transform.localPosition().z, 0.0f) << "a second later it slides away, visibly";
    app.runFrames(70);
    EXPECT_FALSE(dome->activeSelf());
    ASSERT_TRUE(runUntil([&] { return log.contains("Radio signal on"); }, 60 * 20));
    EXPECT_TRUE(log.contains("Fine aim solver holds the beam"));
    EXPECT_LT(antenna->beamError(), 1.0f);
}

TEST_F(TrackingControlsTest, EachKeyDoesWhatItSaysFromTheFirstPressAndSaysSo) {
    std::vector<std::string> notices;
    auto listening = controls->OnNotice.connect([&](const std::string& text) { notices.push_back(text); });
    viewer->modelChanged(antenna->ship);
    app.runFrames(3);
    ASSERT_TRUE(antenna->aim->active);
    notices.clear();
    press(Key::M);
    EXPECT_TRUE(antenna->rig->active);
    press(Key::Num3);
    EXPECT_FLOAT_EQ(antenna->rig->speed, 13.0f);
    press(Key::R);
    EXPECT_FALSE(app::Radome::Instance->isVisible);
    press(Key::V);
    EXPECT_TRUE(app::FlipToSatellite::Instance->flipped);
    press(Key::V);
    EXPECT_FALSE(app::FlipToSatellite::Instance->flipped);
    press(Key::S);
    EXPECT_TRUE(antenna->aim->simpleMove);
    press(Key::T);
    EXPECT_FALSE(antenna->aim->simpleMove) << "T answers the tracking request: the sweep ends";
    EXPECT_FALSE(antenna->aim->active);
    press(Key::V);
    EXPECT_FALSE(app::FlipToSatellite::Instance->flipped) << "no satellite to show without tracking";
    EXPECT_EQ(notices,
              (std::vector<std::string>{"Ship motion on", "Heavy conditions", "Radome off", "Satellite view",
                                        "Antenna view", "Demonstration sweep on", "Tracking off",
                                        "The satellite view needs tracking: press T"}));
}

TEST_F(TrackingControlsTest, TheFirstSweepPressDuringTheIdleSweepKeepsTheSweepOn) {
    engine::LogCapture log;
    viewer->modelChanged(antenna->ship);
    app.runFrames(3);
    viewer->goIdle(app);
    ASSERT_TRUE(antenna->aim->simpleMove) << "idle runs the demonstration sweep";
    press(Key::S);
    EXPECT_TRUE(antenna->aim->simpleMove);
    EXPECT_TRUE(antenna->aim->ContinuousSimpleMove());
    EXPECT_TRUE(log.contains("Demonstration sweep on"));
    EXPECT_FALSE(log.contains("Demonstration sweep off"));
    app.runFrames(30);
    EXPECT_TRUE(antenna->aim->simpleMove) << "the key ended idle, but not the sweep the user asked for";
    press(Key::S);
    EXPECT_FALSE(antenna->aim->simpleMove);
    EXPECT_TRUE(antenna->aim->active) << "tracking resumes";
}

TEST_F(TrackingControlsTest, KeysForPartsTheProductLacksSaySo) {
    std::vector<std::string> notices;
    auto listening = controls->OnNotice.connect([&](const std::string& text) { notices.push_back(text); });
    Node::destroy(antenna->ship);
    app.runFrame();
    for (Key key : {Key::T, Key::M, Key::Num1, Key::R, Key::V, Key::S}) {
        press(key);
    }
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "No tracking simulation for this product", "This product has no ship motion",
                           "This product has no ship motion", "This product has no radome to open",
                           "No satellite view for this product", "No demonstration sweep for this product"}));
}
