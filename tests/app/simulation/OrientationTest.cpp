#include "AntennaRig.h"
#include "app/simulation/AlwaysFace.h"
#include "app/simulation/FaceUp.h"
#include "app/simulation/FleetBroadbandPitchController.h"
#include "app/simulation/Follow.h"
#include "app/simulation/IKBase.h"
#include "app/simulation/IKJoint.h"
#include "app/simulation/LookAt.h"
#include "app/simulation/LookAtTarget.h"
#include "engine/core/Node.h"

using namespace simtest;
using engine::Node;
using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {
class OrientationTest : public SimulationTest {
protected:
    Node* target = Node::create("Target");
    Node* subject = Node::create("Subject");

    void SetUp() override {
        target->transform.setPosition({3.0f, 4.0f, 5.0f});
        subject->transform.setPosition({1.0f, 0.0f, 1.0f});
        subject->transform.setRotation(math::euler({10.0f, 20.0f, 30.0f}));
    }
    [[nodiscard]] float offTarget() const {
        return math::angle(subject->transform.forward(),
                           target->transform.position() - subject->transform.position());
    }
};
} // namespace

TEST_F(OrientationTest, LookersTurnTheirForwardAxisTowardsTheTarget) {
    subject->addComponent<app::LookAtTarget>()->t = target;
    app.runFrame();
    EXPECT_LT(offTarget(), 0.01f);
}

TEST_F(OrientationTest, AlwaysFaceFacesAtStartAndFollowsUnlessJustOnStart) {
    auto* face = subject->addComponent<app::AlwaysFace>();
    face->Target = target;
    face->Speed = 5.0f;
    app.runFrame();
    EXPECT_LT(offTarget(), 0.01f);
    target->transform.setPosition({-5.0f, 2.0f, 0.0f});
    app.runFrames(120);
    EXPECT_LT(offTarget(), 0.5f);
    face->JustOnStart = true;
    target->transform.setPosition({5.0f, 2.0f, 9.0f});
    app.runFrames(30);
    EXPECT_GT(offTarget(), 10.0f);
}

TEST_F(OrientationTest, LookAtFacesTheCameraHorizontallyWhileFollowing) {
    auto* look = subject->addComponent<app::LookAt>();
    look->targetCamera = target;
    app.runFrames(30);
    EXPECT_TRUE(math::approxEqual(subject->transform.rotation(), math::euler({10.0f, 20.0f, 30.0f})));
    look->followTarget = true;
    app.runFrames(120);
    Vec3 flat = target->transform.position() - subject->transform.position();
    flat.y = 0.0f;
    EXPECT_LT(math::angle(subject->transform.forward(), flat), 0.5f);
    EXPECT_LT(math::angle(subject->transform.up(), math::UP), 0.5f);
}

TEST_F(OrientationTest, FollowKeepsTheOffsetAndFaceUpStandsUpright) {
    auto* follow = subject->addComponent<app::Follow>();
    follow->target = target;
    follow->offset = {0.0f, 1.0f, 0.0f};
    app.runFrame();
    EXPECT_TRUE(math::approxEqual(subject->transform.position(), Vec3(3.0f, 5.0f, 5.0f)));
    Node* marker = Node::create("Marker");
    marker->transform.setRotation(math::euler({40.0f, 70.0f, 5.0f}));
    marker->setActive(false);
    marker->addComponent<app::FaceUp>();
    marker->setActive(true);
    EXPECT_LT(math::angle(marker->transform.up(), math::UP), 0.01f);
}

TEST_F(OrientationTest, PitchControllerCounterRotatesWithAQuarterTurn) {
    Node* pitch = Node::create("Pitch");
    pitch->transform.setLocalRotation(math::angleAxis(25.0f, math::RIGHT));
    subject->addComponent<app::FleetBroadbandPitchController>()->pitch = pitch;
    app.runFrame();
    Quat expected = math::angleAxis(90.0f, math::FORWARD) * math::angleAxis(-25.0f, math::RIGHT);
    EXPECT_TRUE(math::approxEqual(subject->transform.localRotation(), expected));
}

TEST_F(OrientationTest, EarlyLookAtSolverAimsWhileActiveAndRestsWhenNot) {
    auto root = Node::createDetached("Mount");
    Node* yaw = Node::create("Yaw", root.get());
    Node* pitch = Node::create("Pitch", yaw);
    pitch->transform.setLocalPosition({0.0f, 0.3f, 0.0f});
    auto* jy = yaw->addComponent<app::IKJoint>();
    auto* jp = pitch->addComponent<app::IKJoint>();
    auto* ik = root->addComponent<app::IKBase>();
    ik->joints = {jy, jp};
    ik->target = target;
    ik->speed = 20.0f;
    scene->adoptRoot(std::move(root));
    ik->Active = true;
    app.runFrames(600);
    EXPECT_LT(ik->errorDegrees(), 0.5f);
    ik->Active = false;
    app.runFrame();
    EXPECT_TRUE(math::approxEqual(pitch->transform.localRotation(), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(math::approxEqual(yaw->transform.localRotation(), Quat(1, 0, 0, 0)));
}
