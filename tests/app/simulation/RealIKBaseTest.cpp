#include "AntennaRig.h"
#include "engine/core/Node.h"

using namespace simtest;
using engine::Vec3;

namespace {

class RealIKBaseTest : public SimulationTest {
protected:
    AntennaRig antenna{*scene};
    app::RealIKBase& ik = *antenna.ikBase;

    // Drives the joint-angle solver alone, as AimControl does while coarse tracking.
    void SetUp() override {
        if (antenna.solver != nullptr) {
            antenna.aim->setEnabled(false);
        }
        ik.setEnabled(true);
    }

    // Puts the target far away along the beam that the solver predicts for the given angles.
    void aimTargetAlong(std::vector<float> angles) {
        ik.angles = std::move(angles);
        ik.AngleToTargetTest(true);
        ik.ApplyAngles();
        antenna.satellite->transform.setPosition(antenna.tip->transform.position() +
                                                 antenna.tip->transform.forward() * 1.0e4f);
    }
};

} // namespace

TEST_F(RealIKBaseTest, PassWithinAcceptanceChangesNoAngle) {
    aimTargetAlong({40.0f, 0.0f, -30.0f});
    ASSERT_TRUE(ik.WithinAcceptance());
    const std::vector<float> before = ik.angles;
    ik.InverseKinematics();
    EXPECT_EQ(ik.angles, before);
}

// On target is not enough: a cross-level joint that tilts the beam's frame off the horizon is outside the
// acceptance, and a pass goes on correcting it.
TEST_F(RealIKBaseTest, BeamOnTargetWithATiltedCrossLevelIsNotAccepted) {
    aimTargetAlong({40.0f, 12.0f, -30.0f});
    EXPECT_FALSE(ik.WithinAcceptance());
    EXPECT_LT(ik.angleToTarget, ik.AngleAcceptanceTreshold) << "the beam is on the target";
    EXPECT_GT(ik.horizonAngle, ik.HorizonAngleAcceptanceTreshold);
    const std::vector<float> before = ik.angles;
    ik.InverseKinematics();
    EXPECT_NE(ik.angles, before);
}

TEST_F(RealIKBaseTest, LargeYawErrorMovesOnlyTheBaseJoint) {
    aimTargetAlong({40.0f, 0.0f, -30.0f});
    ik.angles = {0.0f, 5.0f, -10.0f};
    ik.InverseKinematics();
    EXPECT_GT(ik.yawAngle, ik.YawAngleAcceptanceTreshold);
    EXPECT_NE(ik.angles[0], 0.0f);
    EXPECT_EQ(ik.angles[1], 5.0f);
    EXPECT_EQ(ik.angles[2], -10.0f);
}

TEST_F(RealIKBaseTest, ConstrainedJointsNeverLeaveTheirLimits) {
    // Below the horizon: the elevation joint would have to pass its maximum.
    antenna.satellite->transform.setPosition({0.0f, -300.0f, 50.0f});
    ik.active = true;
    for (int frame = 0; frame < 600; ++frame) {
        app.runFrame();
        for (std::size_t i = 0; i < ik.Joints.size(); ++i) {
            const app::RealIKJoint& j = *ik.Joints[i];
            if (j.Constrained) {
                ASSERT_GE(ik.angles[i], j.MinAngle);
                ASSERT_LE(ik.angles[i], j.MaxAngle);
            }
        }
    }
    EXPECT_EQ(ik.angles[2], ik.Joints[2]->MaxAngle);
}

TEST_F(RealIKBaseTest, ReturnToRestGoesJointByJointFromTheBase) {
    const float dt = engine::Time::deltaTime();
    ik.angles = {10.0f, -3.0f, 0.4f};
    EXPECT_FALSE(ik.ReturnToIdentity());
    EXPECT_NEAR(ik.angles[0], 10.0f - 100.0f * dt, 1e-4f);
    EXPECT_EQ(ik.angles[1], -3.0f);
    EXPECT_EQ(ik.angles[2], 0.4f);

    bool done = false;
    for (int pass = 0; pass < 100 && !done; ++pass) {
        const bool earlierAtRest = std::abs(ik.angles[0]) < 0.5f && std::abs(ik.angles[1]) < 0.5f;
        const float last = ik.angles[2];
        done = ik.ReturnToIdentity();
        if (ik.angles[2] != last) {
            EXPECT_TRUE(earlierAtRest);
        }
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(ik.angles, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(RealIKBaseTest, SweepOfNinetyEachWayAtFiftyTakesAboutSevenSeconds) {
    for (app::RealIKJoint* j : ik.Joints) {
        j->MinAngle = -90.0f;
        j->MaxAngle = 90.0f;
    }
    int ended = 0;
    ik.SimpleMoveEnded.add([&] { ++ended; });
    ik.TestMovement();
    ASSERT_TRUE(runUntil([&] { return ik.testing; }, 10));
    const double start = engine::Time::time();
    ASSERT_TRUE(runUntil([&] { return ik.Joints[0]->reachedZero; }, 1000));
    EXPECT_NEAR(engine::Time::time() - start, 7.2, 0.1);
    // One joint at a time: the others have not moved yet.
    EXPECT_EQ(ik.Joints[1]->currentAngle, 0.0f);
    EXPECT_EQ(ik.Joints[2]->currentAngle, 0.0f);
    ASSERT_TRUE(runUntil([&] { return ended > 0; }, 3000));
    EXPECT_NEAR(engine::Time::time() - start, 3 * 7.2, 0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(ik.testing);
}

TEST_F(RealIKBaseTest, SweepWaitsForTheJointsToComeToRest) {
    ik.angles = {30.0f, 0.0f, 0.0f};
    ik.ApplyAngles();
    ik.TestMovement();
    EXPECT_FALSE(ik.active);
    app.runFrame();
    EXPECT_FALSE(ik.testing);
    ASSERT_TRUE(runUntil([&] { return ik.testing; }, 60));
    // The sweep starts from rest: one step of 50 degrees per second so far.
    EXPECT_GE(ik.angles[0], 0.0f);
    EXPECT_LE(ik.angles[0], 50.0f * engine::Time::deltaTime() + 1e-4f);
}

TEST_F(RealIKBaseTest, SweepInterruptedByHidingTheAntennaContinuesWhenShown) {
    ik.TestMovement();
    ASSERT_TRUE(runUntil([&] { return ik.Joints[0]->currentAngle > 20.0f; }, 120));
    antenna.pedestal->setActive(false);
    EXPECT_FALSE(ik.deactivated);
    app.runFrames(10);
    const float held = ik.Joints[0]->currentAngle;
    antenna.pedestal->setActive(true);
    EXPECT_TRUE(ik.deactivated);
    EXPECT_TRUE(ik.testing);
    app.runFrames(5);
    EXPECT_GT(ik.Joints[0]->currentAngle, held);
    EXPECT_FALSE(ik.Joints[0]->reachedMax);
}
