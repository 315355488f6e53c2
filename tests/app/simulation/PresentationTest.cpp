#include "AntennaRig.h"
#include "app/simulation/FakeSatellite.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"

using namespace simtest;
using engine::Node;
using engine::Vec3;

namespace {

class RadomeTest : public SimulationTest {
protected:
    RadomeTest() {
        // Built detached, so that the radome's fields are set before it awakens.
        auto detached = Node::createDetached("Model");
        detached->transform.setLocalScale({2.0f, 2.0f, 2.0f});
        dome = Node::create("Dome", detached.get());
        auto* renderer = dome->addComponent<engine::MeshRenderer>();
        renderer->setSharedMaterial(
            std::make_shared<engine::Material>("Glass", app::Radome::TRANSPARENT_SHADER));
        innards = Node::create("Innards", detached.get());
        radome = detached->addComponent<app::Radome>();
        radome->radome = dome;
        radome->innards = innards;
        model = scene->adoptRoot(std::move(detached));
        material = renderer->materials().front();
    }

    [[nodiscard]] float offset(int axis = 2) const { return dome->transform.localPosition()[axis]; }

    Node* model = nullptr;
    Node* dome = nullptr;
    Node* innards = nullptr;
    app::Radome* radome = nullptr;
    std::shared_ptr<engine::Material> material;
};

} // namespace

TEST_F(RadomeTest, SwitchingOffSlidesAndFadesOverHalfASecondThenHides) {
    EXPECT_FALSE(innards->activeSelf());
    radome->EnableRadome(false, 1.0f, 0.0f);
    EXPECT_TRUE(innards->activeSelf());
    app.runFrames(15);
    EXPECT_TRUE(dome->activeSelf());
    EXPECT_GT(material->color.a, 0.0f);
    app.runFrames(16);
    EXPECT_FALSE(dome->activeSelf());
    EXPECT_FALSE(radome->moving);
    EXPECT_NEAR(material->color.a, 0.0f, 1e-5f);
    EXPECT_NEAR(offset(), 0.5f, 1e-5f); // one unit, divided by the radome node's X scale
}

TEST_F(RadomeTest, SwitchingOnHalfwayReturnsFromThePresentProgress) {
    radome->EnableRadome(false, 1.0f, 0.0f);
    app.runFrames(15);
    const float progress = radome->radomeYPos;
    ASSERT_GT(progress, 0.3f);
    ASSERT_LT(progress, 0.7f);
    radome->EnableRadome(true, 1.0f, 0.0f);
    EXPECT_LT(radome->radomeYPos, progress);
    EXPECT_FALSE(innards->activeSelf());
    app.runFrames(14);
    EXPECT_TRUE(radome->moving);
    app.runFrames(3);
    EXPECT_FALSE(radome->moving);
    EXPECT_NEAR(material->color.a, 1.0f, 1e-5f);
    EXPECT_NEAR(offset(), 0.0f, 1e-5f);
    EXPECT_TRUE(dome->activeSelf());
}

TEST_F(RadomeTest, NegativeSlidesAlongTheNegativeAxis) {
    radome->updir = app::XYZ::Y;
    radome->negative = true;
    radome->EnableRadome(false, 1.0f, 0.0f);
    app.runFrames(40);
    EXPECT_NEAR(offset(1), -0.5f, 1e-5f);
    EXPECT_NEAR(offset(2), 0.0f, 1e-5f);
}

TEST_F(RadomeTest, DelayedSwitchOffHidesWithoutSliding) {
    radome->EnableRadome(false, 0.5f, 1.0f);
    app.runFrames(59);
    EXPECT_TRUE(dome->activeSelf());
    app.runFrames(2);
    EXPECT_FALSE(dome->activeSelf());
    EXPECT_NEAR(offset(), 0.0f, 1e-5f);
    EXPECT_NEAR(material->color.a, 1.0f, 1e-5f);
}

TEST_F(RadomeTest, InactiveModelMovesAtOnceAndInterruptedSlideCompletesOnReturn) {
    radome->EnableRadome(false, 1.0f, 0.0f);
    app.runFrames(5);
    model->setActive(false);
    model->setActive(true);
    EXPECT_FALSE(dome->activeSelf());
    EXPECT_NEAR(offset(), 1.0f, 1e-5f); // the instant move is not divided by the scale

    model->setActive(false);
    radome->EnableRadome(true, 1.0f, 0.0f);
    EXPECT_TRUE(dome->activeSelf());
    EXPECT_NEAR(offset(), 0.0f, 1e-5f);
}

TEST_F(RadomeTest, InstantDomeSwitchesAtOnce) {
    radome->instant = true;
    radome->EnableRadome(false, 1.0f, 0.0f);
    EXPECT_FALSE(dome->activeSelf());
    radome->EnableRadome(true, 1.0f, 0.0f);
    EXPECT_TRUE(dome->activeSelf());
    EXPECT_FALSE(radome->moving);
}

TEST_F(RadomeTest, AnimatedDomeGetsExactlyOneTriggerPerRequest) {
    auto* animator = dome->addComponent<engine::Animator>();
    animator->states = {{"Closed", {}}, {"Opened", {}}};
    // Transitions that never fire within the test, so that the triggers stay pending.
    animator->transitions = {{"Nowhere", "Opened", "Open", -1.0f}, {"Nowhere", "Closed", "Close", -1.0f}};
    radome->animatedRadome = true;
    for (bool open : {true, true, false, true}) {
        radome->EnableRadome(open, 1.0f, 0.0f);
        EXPECT_EQ(animator->isTriggerSet("Open"), open);
        EXPECT_EQ(animator->isTriggerSet("Close"), !open);
        EXPECT_EQ(innards->activeSelf(), !open);
    }
}

namespace {

class FlipTest : public SimulationTest {
protected:
    FlipTest() {
        satellite = Node::create("Satellite");
        scaler = satellite->addComponent<app::SatelliteScaler>();
        model = Node::create("Model");
        antennaNode = Node::create("Antenna", model);
        // The antenna view the flip returns to.
        auto* framing = model->addComponent<app::IsolationObject>();
        framing->orbitDistance = 3.0f;
        framing->orbitCenter = Vec3(0, 1, 0);
        flip = model->addComponent<app::FlipToSatellite>();
        flip->satelliteDistance = 1.5f;
        fakeRoot = Node::create("FakeSatellite");
        Node::create("Sat", fakeRoot);
        fake = fakeRoot->addComponent<app::FakeSatellite>();
        viewer.modelChanged(model);
        viewer.settle(app);
    }

    [[nodiscard]] float distance() const { return viewer.orbit->distance; }
    [[nodiscard]] Vec3 center() const { return viewer.orbit->center; }

    ViewerParts viewer{*scene};
    Node* satellite = nullptr;
    app::SatelliteScaler* scaler = nullptr;
    Node* model = nullptr;
    Node* antennaNode = nullptr;
    app::FlipToSatellite* flip = nullptr;
    Node* fakeRoot = nullptr;
    app::FakeSatellite* fake = nullptr;
};

} // namespace

TEST_F(FlipTest, FlipFramesTheSatelliteAndBackWithThePhoneDoubling) {
    struct Case {
        bool phone;
        float toSatellite;
        float back;
    };
    for (const Case& c : {Case{false, 1.5f, 3.0f}, Case{true, 3.0f, 6.0f}}) {
        viewer.surroundings->phone = c.phone;
        std::vector<bool> flips;
        auto token = flip->OnFlip.add([&](bool f) { flips.push_back(f); });
        viewer.zoom->setActiveScale(2.0f);
        flip->Flip();
        EXPECT_FLOAT_EQ(distance(), c.toSatellite);
        EXPECT_TRUE(engine::math::approxEqual(center(), Vec3(0.0f)));
        EXPECT_FLOAT_EQ(viewer.zoom->ActiveScale(), 1.0f) << "the zoom is reset";
        EXPECT_FALSE(antennaNode->activeSelf());
        EXPECT_FLOAT_EQ(satellite->transform.localScale().x, 0.1f);
        flip->Flip();
        EXPECT_FLOAT_EQ(distance(), c.back);
        EXPECT_TRUE(engine::math::approxEqual(center(), Vec3(0, 1, 0)));
        EXPECT_TRUE(antennaNode->activeSelf());
        EXPECT_FLOAT_EQ(satellite->transform.localScale().x, 0.01f);
        EXPECT_EQ(flips, (std::vector<bool>{true, false}));
        flip->OnFlip.remove(token);
    }
}

TEST_F(FlipTest, FlipInArWaitsForTheThreeDViewAndShowsNoFakeThere) {
    viewer.showOrbitView(false);
    flip->Flip();
    flip->Flip(); // pending: ignored
    EXPECT_EQ(viewer.surroundings->orbitViewSwitches, 1);
    EXPECT_FALSE(flip->flipped);
    viewer.showOrbitView(true); // the camera flies back into the 3D view
    viewer.settle(app);
    EXPECT_TRUE(flip->flipped);
    EXPECT_FALSE(flip->flipping);
    EXPECT_FALSE(fake->sat->activeSelf());
    viewer.showOrbitView(true);
    viewer.settle(app);
    EXPECT_TRUE(flip->flipped);
}

TEST_F(FlipTest, FakeSatelliteShowsInArWhileFlipped) {
    viewer.showOrbitView(false);
    flip->InstaFlip(); // the product view's satellite-view switch, in AR
    EXPECT_TRUE(fake->sat->activeSelf());
    viewer.showOrbitView(true);
    EXPECT_FALSE(fake->sat->activeSelf());
    viewer.showOrbitView(false);
    EXPECT_TRUE(fake->sat->activeSelf());
    // A model that cannot flip disarms it.
    viewer.modelChanged(Node::create("Plain"));
    EXPECT_FALSE(fake->armed);
    EXPECT_FALSE(fake->sat->activeSelf());
}

TEST_F(FlipTest, ScaleUpGrowsTheSatelliteWhileTheLabelFades) {
    scaler->ScaleUp(2.0f);
    app.runFrames(60);
    EXPECT_NEAR(satellite->transform.localScale().x, 0.055f, 0.002f);
    EXPECT_NEAR(app::SatelliteScaler::LabelAlpha, 0.5f, 0.02f);
    app.runFrames(62);
    EXPECT_FLOAT_EQ(satellite->transform.localScale().x, 0.1f);
    EXPECT_FLOAT_EQ(app::SatelliteScaler::LabelAlpha, 0.0f);
}
