#include "engine/ik/AimSolver.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <random>

using namespace engine;

namespace {

// A pedestal like the demo antennas: azimuth about Y, cross-level about Z, elevation about X, and a tip
// whose forward axis is the beam, on a base node that the ship moves.
struct Pedestal {
    Node* base = nullptr;
    Node* azimuth = nullptr;
    Node* crossLevel = nullptr;
    Node* elevation = nullptr;
    Node* tip = nullptr;
    AimSolver* solver = nullptr;

    Pedestal() {
        base = Node::create("Ship");
        azimuth = Node::create("Azimuth", base);
        azimuth->transform.setLocalPosition({0, 0.2f, 0});
        crossLevel = Node::create("CrossLevel", azimuth);
        crossLevel->transform.setLocalPosition({0, 0.3f, 0});
        elevation = Node::create("Elevation", crossLevel);
        elevation->transform.setLocalPosition({0, 0.1f, 0.05f});
        tip = Node::create("Tip", elevation);
        tip->transform.setLocalPosition({0, 0.05f, 0.4f});
        solver = azimuth->addComponent<AimSolver>();
        solver->joints = {joint(azimuth, {0, 1, 0}), joint(crossLevel, {0, 0, 1}, 30.0f),
                          joint(elevation, {1, 0, 0}, 90.0f)};
        solver->aim = tip;
    }

    static AimJoint joint(Node* n, Vec3 axis, float limit = 0.0f) {
        AimJoint j;
        j.node = n;
        j.axis = axis;
        j.constrained = limit > 0.0f;
        j.minAngle = -limit;
        j.maxAngle = limit;
        return j;
    }

    // Sets the joints to the given angles (azimuth, cross-level, elevation) as an outside solver would.
    void pose(float az, float xl, float el) const {
        azimuth->transform.setLocalEulerAngles({0, az, 0});
        crossLevel->transform.setLocalEulerAngles({0, 0, xl});
        elevation->transform.setLocalEulerAngles({el, 0, 0});
        solver->syncAnglesFromNodes();
    }

    // A target in the direction the beam would have with the given angles.
    Vec3 targetFor(float az, float xl, float el, float distance = 50.0f) const {
        pose(az, xl, el);
        return tip->transform.position() + tip->transform.forward() * distance;
    }

    [[nodiscard]] float error() const { return solver->errorDegrees(); }
};

class AimSolverTest : public ::testing::Test {
protected:
    Application app;
    Scene* scene = app.scenes().createScene("Test");
};

} // namespace

TEST_F(AimSolverTest, ConvergesQuicklyAndKeepsEachJointOnItsHinge) {
    struct Case {
        float az, xl, el;    // start
        float daz, dxl, del; // target pose offset
        float distance;
        int frames; // allowed
    };
    const Case cases[] = {
        {0, 0, -38, 3, 0, -2, 50, 1},      // within 5 degrees
        {120, 5, -20, -4, 0, 3, 5, 1},     // near target: the tip's own motion matters
        {10, -10, -5, 0, 12, -6, 80, 1},   // cross-level offset in the target pose
        {-170, 0, -60, 40, 0, 30, 200, 6}, // a coarse start, limited by the joints' top speed
    };
    for (const Case& c : cases) {
        Pedestal p;
        p.solver->setEnabled(false);
        Vec3 target = p.targetFor(c.az + c.daz, c.xl + c.dxl, c.el + c.del, c.distance);
        p.pose(c.az, c.xl, c.el);
        p.solver->setTargetPosition(target);
        for (int f = 0; f < c.frames; ++f) {
            p.solver->solve(1.0f / 60.0f);
        }
        SCOPED_TRACE(testing::Message() << "start az " << c.az << " el " << c.el);
        EXPECT_LT(p.error(), 0.01f);
        for (const AimJoint& j : p.solver->joints) {
            EXPECT_TRUE(
                math::approxEqual(j.node->transform.localRotation(), math::angleAxis(j.angle, j.axis)));
        }
    }
}

TEST_F(AimSolverTest, ConstrainedJointStaysWithinItsLimits) {
    Pedestal p;
    p.solver->setEnabled(false);
    p.solver->joints[2].minAngle = -80.0f;
    p.solver->joints[2].maxAngle = 10.0f;
    // Nearly overhead: the elevation joint would need more than its 80 degrees.
    p.solver->setTargetPosition(p.tip->transform.position() + Vec3(0, 30, 1));
    for (int frame = 0; frame < 30; ++frame) {
        p.solver->solve(1.0f / 60.0f);
        for (const AimJoint& j : p.solver->joints) {
            if (j.constrained) {
                EXPECT_GE(j.angle, j.minAngle);
                EXPECT_LE(j.angle, j.maxAngle);
            }
        }
    }
}

TEST_F(AimSolverTest, JointSpeedIsCappedPerFrame) {
    Pedestal p;
    p.solver->setEnabled(false);
    p.solver->maxSpeed = 60.0f;
    Vec3 target = p.targetFor(90, 0, -30);
    p.pose(0, 0, -30);
    p.solver->setTargetPosition(target);
    p.solver->solve(0.1f);
    EXPECT_NEAR(p.solver->joints[0].angle, 6.0f, 1e-3f);
    EXPECT_LE(std::abs(p.solver->joints[1].angle), 6.0f + 1e-3f);
    EXPECT_LE(std::abs(p.solver->joints[2].angle + 30.0f), 6.0f + 1e-3f);
}

TEST_F(AimSolverTest, HoldsTheBeamWhileTheBaseRollsAndPitches) {
    Pedestal p;
    p.solver->setEnabled(false);
    Vec3 target = p.targetFor(40, 0, -38, 1000.0f);
    p.solver->setTargetPosition(target);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
    float worst = 0.0f;
    Vec3 euler(0.0f);
    for (int frame = 0; frame < 600; ++frame) {
        // Up to about 45 degrees per second about every axis, as in a heavy sea.
        euler += Vec3(jitter(rng), jitter(rng), jitter(rng)) * 0.75f;
        euler = glm::clamp(euler, Vec3(-14, -18, -14), Vec3(14, 18, 14));
        p.base->transform.setLocalEulerAngles(euler);
        p.solver->solve(1.0f / 60.0f);
        worst = std::max(worst, p.error());
    }
    EXPECT_LT(worst, 0.05f);
}

TEST_F(AimSolverTest, RunsAfterTheLateFrameWhileEnabledOnly) {
    Pedestal p;
    Vec3 target = p.targetFor(0, 0, -30);
    p.pose(4, 0, -27);
    p.solver->setTargetPosition(target);
    p.solver->setEnabled(false);
    app.runFrame();
    EXPECT_GT(p.error(), 3.0f);

    // Enabled during the late frame, it still moves the joints in the same frame.
    struct Enabler : Behaviour<Enabler> {
        AimSolver* solver = nullptr;
        float errorBefore = 0.0f;
        void lateUpdate() override {
            solver->setEnabled(true);
            errorBefore = solver->errorDegrees();
        }
    };
    auto* enabler = p.base->addComponent<Enabler>();
    enabler->solver = p.solver;
    app.runFrame();
    EXPECT_GT(enabler->errorBefore, 3.0f);
    EXPECT_LT(p.error(), 0.01f);
}

TEST_F(AimSolverTest, EnablingReadsTheJointAnglesThatOthersSet) {
    Pedestal p;
    p.solver->setEnabled(false);
    p.pose(0, 0, 0);
    p.azimuth->transform.setLocalEulerAngles({0, 350, 0});
    p.elevation->transform.setLocalEulerAngles({-20, 0, 0});
    p.solver->setEnabled(true);
    EXPECT_NEAR(p.solver->joints[0].angle, -10.0f, 1e-3f);
    EXPECT_NEAR(p.solver->joints[2].angle, -20.0f, 1e-3f);
}

TEST_F(AimSolverTest, ChainOutOfOrderIsLeftAloneWithAWarning) {
    Pedestal p;
    p.solver->setEnabled(false);
    std::swap(p.solver->joints[1], p.solver->joints[2]);
    p.solver->setTargetPosition(p.targetFor(30, 0, -30));
    p.pose(0, 0, 0);
    LogCapture log;
    p.solver->solve(1.0f / 60.0f);
    p.solver->solve(1.0f / 60.0f);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(math::approxEqual(p.azimuth->transform.localRotation(), Quat(1, 0, 0, 0)));
}
