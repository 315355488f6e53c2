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
    EXPECT_TRUE(dome->activeSelf());
    app.runFrames(60);
    EXPECT_FALSE(dome->activeSelf()); // one second after the model was shown
    ASSERT_TRUE(runUntil([&] { return log.contains("Radio signal on"); }, 60 * 20));
    EXPECT_TRUE(log.contains("Fine aim solver holds the beam"));
    EXPECT_LT(antenna->beamError(), 1.0f);
}

TEST_F(TrackingControlsTest, KeysToggleTheSimulation) {
    press(Key::T);
    EXPECT_TRUE(antenna->aim->active);
    press(Key::T);
    EXPECT_FALSE(antenna->aim->active);
    press(Key::M);
    EXPECT_TRUE(antenna->rig->active);
    press(Key::Num3);
    EXPECT_FLOAT_EQ(antenna->rig->speed, 13.0f);
    EXPECT_EQ(seaState->caption(), "Heavy conditions");
    press(Key::R);
    EXPECT_FALSE(app::Radome::Instance->isVisible);
    press(Key::V);
    EXPECT_TRUE(app::FlipToSatellite::Instance->flipped);
    press(Key::V);
    EXPECT_FALSE(app::FlipToSatellite::Instance->flipped);
    press(Key::S);
    EXPECT_TRUE(antenna->aim->simpleMove);
    press(Key::S);
    EXPECT_FALSE(antenna->aim->simpleMove);
}
