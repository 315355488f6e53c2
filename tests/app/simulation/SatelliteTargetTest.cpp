#include "AntennaRig.h"
#include "app/simulation/SatelliteScaler.h"
#include "engine/core/Node.h"

using namespace simtest;
using engine::Node;

namespace {

class SatelliteTargetTest : public SimulationTest {
protected:
    SatelliteTargetTest() {
        target = app::SatelliteTarget::Instance();
        target->lookAt = Node::create("LookAt");
        for (const char* band : {"L", "S", "C", "X", "Ku", "Ka"}) {
            Node* n = Node::create(band);
            n->transform.setPosition({0, 100, static_cast<float>(target->satelliteTargets.size()) * 10.0f});
            target->satelliteTargets.push_back(n);
        }
        app.runFrame();
    }

    ViewerParts viewer{*scene};
    AntennaRig antenna{*scene};
    app::SatelliteTarget* target = nullptr;
};

} // namespace

TEST_F(SatelliteTargetTest, BandsChooseTheAvailableSatellitesInBandOrder) {
    struct Case {
        std::vector<bool> bands;
        std::vector<const char*> available;
        bool multiple;
    };
    const Case cases[] = {
        {{false, true, false, false, true, true}, {"S", "Ku", "Ka"}, true},
        {{false, false, false, false, false, false},
         {},
         true}, // still multi-satellite, with nothing to choose
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        target->SetSatelliteTargets(c.bands);
        std::vector<const char*> names;
        for (Node* n : target->availableSatelliteTargets) {
            names.push_back(n->name.c_str());
        }
        ASSERT_EQ(names.size(), c.available.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_STREQ(names[i], c.available[i]);
        }
        EXPECT_EQ(target->useMultipleSatellites, c.multiple);
        EXPECT_EQ(target->lookAt->activeSelf(), !c.multiple);
    }
}

TEST_F(SatelliteTargetTest, ChoosingASatelliteRetargetsBothSolvers) {
    Node* ku = target->satelliteTargets[4];
    target->SetSatelliteAsTarget(ku);
    EXPECT_EQ(antenna.ikBase->target, ku);
    EXPECT_TRUE(engine::math::approxEqual(antenna.aim->mySatelliteTarget, ku->transform.position()));
    target->ClearSatelliteTargets();
    EXPECT_EQ(antenna.ikBase->target, app::SatelliteTarget::Target);
    EXPECT_TRUE(
        engine::math::approxEqual(antenna.aim->mySatelliteTarget, antenna.satellite->transform.position()));
}

TEST_F(SatelliteTargetTest, TargetIsShownOnlyWhileTrackingInTheThreeDView) {
    // A tracking antenna was loaded: the target is shown before tracking starts.
    viewer.modelChanged(antenna.ship);
    EXPECT_TRUE(antenna.satellite->activeSelf());
    app::SatelliteTarget::SetShouldBeActive(true);
    app::SatelliteTarget::SetShouldBeActive(false);
    EXPECT_FALSE(antenna.satellite->activeSelf());
    viewer.showOrbitView(false);
    app::SatelliteTarget::SetShouldBeActive(true);
    EXPECT_FALSE(antenna.satellite->activeSelf());
    viewer.showOrbitView(false);
    EXPECT_FALSE(antenna.satellite->activeSelf());
    viewer.showOrbitView(true);
    EXPECT_TRUE(antenna.satellite->activeSelf());
}

TEST_F(SatelliteTargetTest, ModelChangeScalesTheSatelliteDown) {
    Node* sat = Node::create("SatelliteModel");
    auto* scaler = sat->addComponent<app::SatelliteScaler>();
    scaler->InstaScaleUp();
    viewer.modelChanged(antenna.ship);
    EXPECT_FLOAT_EQ(sat->transform.localScale().x, 0.01f);
    EXPECT_FLOAT_EQ(app::SatelliteScaler::LabelAlpha, 1.0f);
}
