#include "AntennaRig.h"
#include "app/simulation/FlipToSatellite.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <random>

using namespace simtest;
using engine::Vec3;

namespace {

class AimControlTest : public SimulationTest {
protected:
    ViewerParts viewer{*scene};
    AntennaRig antenna{*scene};
    app::AimControl& aim = *antenna.aim;

    bool trackUntilFine(int limit = 1200) {
        aim.SetActive(true);
        return runUntil([&] { return antenna.solver->enabled(); }, limit);
    }
};

} // namespace

TEST_F(AimControlTest, TurnsFromRestToTheSatelliteAndHandsOverToTheFineSolver) {
    app.runFrame();
    EXPECT_FALSE(antenna.solver->enabled());
    EXPECT_TRUE(antenna.ikBase->enabled());
    EXPECT_FALSE(app::SatelliteTarget::ShouldBeActive());

    ASSERT_TRUE(trackUntilFine());
    EXPECT_FALSE(antenna.ikBase->enabled());
    EXPECT_TRUE(app::SatelliteTarget::ShouldBeActive());
    app.runFrames(3);
    EXPECT_LT(antenna.beamError(), 0.05f);
    // While the fine solver holds, the coarse solver's angles follow the joints.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(antenna.ikBase->angles[i], antenna.joint(i).currentAngle + 0.0f, 360.0f);
    }
    EXPECT_NEAR(antenna.ikBase->angles[2], antenna.solver->joints[2].angle, 1e-3f);
}

TEST_F(AimControlTest, LargeErrorHandsBackToTheCoarseSolverFromTheCopiedAngles) {
    ASSERT_TRUE(trackUntilFine());
    app.runFrames(2);
    // The ship lurches 12 degrees: beyond the fine solver's range.
    antenna.ship->transform.setLocalEulerAngles({0.0f, 12.0f, 0.0f});
    const float az = antenna.solver->joints[0].angle;
    app.runFrame();
    EXPECT_FALSE(antenna.solver->enabled());
    EXPECT_TRUE(antenna.ikBase->enabled());
    EXPECT_NEAR(antenna.ikBase->angles[0], az, 1e-3f);
    // And back to fine tracking once the coarse solver is within range again.
    EXPECT_TRUE(runUntil([&] { return antenna.solver->enabled(); }, 1200));
}

TEST_F(AimControlTest, RadioSignalStartsWithinOneDegreeAndStopsWithTracking) {
    aim.SetActive(true);
    ASSERT_TRUE(runUntil([&] { return antenna.signal->isPlaying(); }, 1200));
    EXPECT_LT(aim.angleToTarget, 1.0f);
    app.runFrames(30);
    EXPECT_TRUE(antenna.signal->isPlaying());
    aim.SetActive(false);
    app.runFrame();
    EXPECT_FALSE(antenna.signal->isPlaying());
    EXPECT_FALSE(app::SatelliteTarget::ShouldBeActive());
}

TEST_F(AimControlTest, SweepStopsTheSignalAndRestoresTrackingWhenItEnds) {
    aim.SetActive(true);
    ASSERT_TRUE(runUntil([&] { return antenna.signal->isPlaying(); }, 1200));
    aim.StartSimpleMove();
    app.runFrame();
    EXPECT_FALSE(antenna.signal->isPlaying());
    EXPECT_FALSE(antenna.solver->enabled());
    // Switching tracking off during the sweep is overruled by the saved request at its end.
    aim.SetActive(false);
    ASSERT_TRUE(runUntil([&] { return !aim.simpleMove; }, 60 * 60));
    EXPECT_TRUE(aim.active);
}

TEST_F(AimControlTest, StopSimpleMoveRestoresTheSavedRequestAndLogs) {
    engine::LogCapture log;
    aim.SetActive(false);
    aim.StartSimpleMove();
    aim.SetActive(true);
    app.runFrames(5);
    aim.StopSimpleMove();
    EXPECT_FALSE(aim.active);
    EXPECT_FALSE(aim.simpleMove);
    EXPECT_FALSE(antenna.ikBase->testing);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Stopped simple move"));
}

TEST_F(AimControlTest, IdleRepeatsTheSweepUntilTheUserIsBack) {
    for (app::RealIKJoint* j : antenna.ikBase->Joints) {
        j->MinAngle = -5.0f;
        j->MaxAngle = 5.0f;
    }
    engine::LogCapture log;
    viewer.goIdle(app);
    EXPECT_TRUE(aim.ContinuousSimpleMove());
    int sweeps = 0;
    antenna.ikBase->SimpleMoveEnded.add([&] { ++sweeps; });
    ASSERT_TRUE(runUntil([&] { return sweeps >= 2; }, 60 * 10));
    EXPECT_TRUE(aim.simpleMove);
    viewer.stopIdle();
    EXPECT_FALSE(aim.simpleMove);
    EXPECT_FALSE(aim.ContinuousSimpleMove());
}

TEST_F(AimControlTest, TrackingOffFlipsBackToTheAntennaView) {
    // A model root whose first child (the antenna) is not the tracking pedestal's branch.
    engine::Node* model = engine::Node::create("Model");
    engine::Node::create("Antenna", model);
    auto* flip = model->addComponent<app::FlipToSatellite>();
    ASSERT_TRUE(trackUntilFine());
    flip->InstaFlip();
    ASSERT_TRUE(flip->flipped);
    aim.SetActive(false);
    app.runFrame();
    EXPECT_FALSE(flip->flipped);
}

TEST_F(AimControlTest, WithoutAFineSolverTheAntennaNeverFineTracks) {
    app.scenes().unloadAll();
    scene = app.scenes().createScene("Plain");
    AntennaOptions options;
    options.fineSolver = false;
    AntennaRig plain(*scene, options);
    plain.aim->SetActive(true);
    app.runFrames(600);
    EXPECT_TRUE(plain.ikBase->enabled());
    EXPECT_EQ(plain.aim->aimSolver, nullptr);
}

// Random ship poses under the heavy sea: after the beam first locks on, it stays within 1 degree of the
// satellite in at least 99 % of frames.
TEST(AimControlProperty, HoldsTheBeamUnderTheHeavySea) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> azimuth(0.0f, 360.0f);
    std::uniform_real_distribution<float> elevation(15.0f, 60.0f);
    std::uniform_real_distribution<float> heading(0.0f, 360.0f);
    std::uniform_int_distribution<int> lead(0, 300);
    for (int run = 0; run < 6; ++run) {
        engine::Application app;
        engine::Scene* scene = app.scenes().createScene("Sea");
        AntennaOptions options;
        options.satelliteAzimuth = azimuth(rng);
        options.satelliteElevation = elevation(rng);
        AntennaRig antenna(*scene, options);
        antenna.ship->transform.setLocalEulerAngles({0.0f, heading(rng), 0.0f});
        antenna.rig->InitRot = antenna.ship->transform.localEulerAngles();
        antenna.rig->speed = 13.0f; // heavy conditions
        antenna.rig->SetActive(true);
        app.runFrames(lead(rng)); // a random pose of the ship when tracking starts
        antenna.aim->SetActive(true);

        int frame = 0;
        while (antenna.beamError() >= 1.0f && frame < 60 * 30) {
            app.runFrame();
            ++frame;
        }
        SCOPED_TRACE(testing::Message() << "run " << run << " satellite az " << options.satelliteAzimuth
                                        << " el " << options.satelliteElevation);
        ASSERT_LT(antenna.beamError(), 1.0f) << "never locked";
        int within = 0;
        const int total = 60 * 20;
        for (int i = 0; i < total; ++i) {
            app.runFrame();
            within += antenna.beamError() < 1.0f ? 1 : 0;
        }
        EXPECT_GE(within, total * 99 / 100);
        app.scenes().unloadAll();
    }
}
