#include "AntennaRig.h"
#include "app/simulation/RigTargetBase.h"
#include "app/simulation/SetShakerRigSpeed.h"
#include "engine/core/Node.h"

using namespace simtest;
using engine::Vec3;

namespace {

// One fixed step per frame, so that frames count physics steps.
class ShipMotionTest : public SimulationTest {
protected:
    ShipMotionTest() {
        app.setFrameTime(0.02f);
        devices = engine::Node::create("ExternalDevices");
        shipNode = engine::Node::create("Ship");
        rig = shipNode->addComponent<app::ShakerRig>();
        rig->externalDevices = devices;
    }

    // Puts the rig in motion at the given offset, as if the waves had brought it there.
    void movingAt(Vec3 offset) {
        rig->speed = 10.0f;
        rig->SetActive(true);
        app.runFrame();
        rig->cycleRotation = offset;
        rig->speed = 0.0f;
    }

    engine::Node* devices = nullptr;
    engine::Node* shipNode = nullptr;
    app::ShakerRig* rig = nullptr;
};

} // namespace

TEST_F(ShipMotionTest, StopEasesBackToRestLinearlyWithinTheReturnTime) {
    movingAt({10.0f, -5.0f, 3.0f});
    EXPECT_FALSE(devices->activeSelf());
    rig->SetActive(false);
    app.runFrame(); // the stop step
    EXPECT_TRUE(devices->activeSelf());
    EXPECT_TRUE(rig->lerpingBackToNormal);
    app.runFrames(26); // half of the return time after its first step
    Vec3 half = rig->transform().localEulerAngles();
    EXPECT_NEAR(half.x, 5.0f, 0.3f);
    EXPECT_NEAR(half.y, 360.0f - 2.5f, 0.3f);
    EXPECT_NEAR(half.z, 1.5f, 0.3f);
    ASSERT_TRUE(runUntil([&] { return !rig->lerpingBackToNormal; }, 60));
    EXPECT_NEAR(engine::Time::time(), 0.02 * (2 + 51), 0.05);
    EXPECT_TRUE(engine::math::approxEqual(rig->transform().localRotation(), engine::Quat(1, 0, 0, 0)));
}

TEST_F(ShipMotionTest, RestartDuringTheReturnWaitsForItAndBeginsAtPhaseZero) {
    movingAt({10.0f, -5.0f, 3.0f});
    rig->speed = 10.0f;
    rig->SetActive(false);
    app.runFrames(10);
    rig->SetActive(true);
    app.runFrames(10);
    EXPECT_TRUE(rig->lerpingBackToNormal);
    EXPECT_TRUE(devices->activeSelf());
    ASSERT_TRUE(runUntil([&] { return !rig->lerpingBackToNormal; }, 60));
    EXPECT_FLOAT_EQ(rig->currentTime, 10.0f * 0.02f);
    EXPECT_FALSE(devices->activeSelf());
}

TEST_F(ShipMotionTest, WavesFollowTheSeaStateTempoNotItsAmplitude) {
    rig->speed = 13.0f;
    rig->SetActive(true);
    float maxRoll = 0.0f;
    for (int i = 0; i < 250; ++i) { // 5 s: more than a period of every wave
        app.runFrame();
        maxRoll = std::max(maxRoll, std::abs(rig->cycleRotation.x));
        ASSERT_LE(std::abs(rig->cycleRotation.y), 8.0f + 1e-4f);
        ASSERT_LE(std::abs(rig->cycleRotation.z), 18.0f + 1e-4f);
    }
    EXPECT_NEAR(maxRoll, 14.0f, 0.1f);
    EXPECT_NEAR(rig->currentTime, 13.0f * 250 * 0.02f, 1e-2f);
}

TEST_F(ShipMotionTest, SeaStateSetsTheRigSpeedAndCaption) {
    auto* slider = engine::Node::create("SeaState")->addComponent<app::SetShakerRigSpeed>();
    struct Case {
        float value;
        float speed;
        const char* caption;
    };
    const Case cases[] = {{0.0f, 7.0f, "Light conditions"},
                          {0.99f, 9.97f, "Light conditions"},
                          {1.0f, 10.0f, "Medium conditions"},
                          {2.0f, 13.0f, "Heavy conditions"}};
    for (const Case& c : cases) {
        slider->SetSpeed(c.value);
        EXPECT_NEAR(rig->speed, c.speed, 1e-4f);
        EXPECT_EQ(slider->caption(), c.caption);
    }
    engine::Node::destroy(shipNode);
    app.runFrame();
    ASSERT_EQ(app::ShakerRig::Instance, nullptr);
    slider->SetSpeed(2.0f);
    EXPECT_EQ(slider->caption(), "Heavy conditions");
}

TEST_F(ShipMotionTest, RigTargetStepsThroughItsPoses) {
    engine::Node* n = engine::Node::create("Target");
    auto* target = n->addComponent<app::RigTargetBase>();
    target->changeRate = 0.1f;
    target->Active = true;
    app.runFrames(3); // an empty list only waits
    EXPECT_TRUE(engine::math::approxEqual(n->transform.localRotation(), engine::Quat(1, 0, 0, 0)));
    target->AngularShakes = {{5, 0, 0}, {0, 10, 0}};
    app.runFrames(2);
    EXPECT_NEAR(n->transform.localEulerAngles().x, 5.0f, 1e-3f);
    app.runFrames(5);
    EXPECT_NEAR(n->transform.localEulerAngles().y, 10.0f, 1e-3f);
    n->setActive(false);
    target->AngularShakes = {{20, 0, 0}};
    n->setActive(true);
    app.runFrames(2);
    EXPECT_NEAR(n->transform.localEulerAngles().x, 20.0f, 1e-3f);
}
