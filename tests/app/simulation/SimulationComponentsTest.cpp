#include "AntennaRig.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SatelliteFrequencyBand.h"
#include "app/simulation/SetSpringTargetToSatellite.h"
#include "app/simulation/TwoJointIK.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

#include <nlohmann/json.hpp>

using namespace simtest;
using engine::Node;

namespace {

// Builds components from archive-style entries on a detached template, as the archive reader does.
struct Template {
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::declared();
    std::unique_ptr<Node> root = Node::createDetached("Antenna");
    std::vector<nlohmann::json> entries;
    std::vector<std::unique_ptr<engine::ComponentFields>> fields;

    void add(Node& node, nlohmann::json entry) {
        entries.push_back(std::move(entry));
        const auto* factory = registry.find(entries.back()["type"].get<std::string>());
        ASSERT_NE(factory, nullptr) << entries.back()["type"];
        fields.push_back(std::make_unique<engine::ComponentFields>(entries.back(), node.name));
        (*factory)(node, *fields.back());
    }
    void resolve() {
        for (auto& f : fields) {
            f->resolve(*root);
        }
    }
};

} // namespace

TEST(SimulationComponents, ArchiveFieldsAndReferencesReachTheComponents) {
    Template t;
    t.entries.reserve(16);
    Node* pedestal = Node::create("Pedestal", t.root.get());
    Node* az = Node::create("Azimuth", pedestal);
    Node* el = Node::create("Elevation", az);
    Node* tip = Node::create("Tip", el);
    Node* dome = Node::create("Dome", t.root.get());
    t.add(*az, {{"type", "RealIKJoint"}, {"Axis", {0, 1, 0}}});
    t.add(*el, {{"type", "RealIKJoint"},
                {"Axis", {1, 0, 0}},
                {"Constrained", true},
                {"MinAngle", -90},
                {"MaxAngle", 10}});
    t.add(*pedestal, {{"type", "RealIKBase"},
                      {"Joints", {"Pedestal/Azimuth", "Pedestal/Azimuth/Elevation"}},
                      {"LearningRate", 40},
                      {"YawAngleAcceptanceTreshold", 2.5}});
    t.add(*pedestal, {{"type", "AimSolver"}, {"maxIterations", 5}});
    t.add(*pedestal,
          {{"type", "AimControl"}, {"tip", "Pedestal/Azimuth/Elevation/Tip"}, {"fineAimThreshold", 4}});
    t.add(*t.root, {{"type", "Radome"}, {"radome", "Dome"}, {"updir", 1}, {"negative", true}});
    t.add(*t.root, {{"type", "SatelliteFrequencyBand"},
                    {"KuBand", true},
                    {"particleColors", {"#FF0000", {0.0, 1.0, 0.0, 0.5}}},
                    {"tipPS", "Pedestal/Azimuth/Elevation/Tip"}});
    t.resolve();

    auto* ik = pedestal->getComponent<app::RealIKBase>();
    ASSERT_EQ(ik->Joints.size(), 2u);
    EXPECT_EQ(&ik->Joints[1]->node(), el);
    EXPECT_TRUE(ik->Joints[1]->Constrained);
    EXPECT_EQ(ik->Joints[1]->MinAngle, -90.0f);
    EXPECT_EQ(ik->LearningRate, 40.0f);
    EXPECT_EQ(ik->YawAngleAcceptanceTreshold, 2.5f);
    EXPECT_EQ(pedestal->getComponent<engine::AimSolver>()->maxIterations, 5);
    auto* aim = pedestal->getComponent<app::AimControl>();
    EXPECT_EQ(aim->tip, tip);
    EXPECT_EQ(aim->fineAimThreshold, 4.0f);
    auto* radome = t.root->getComponent<app::Radome>();
    EXPECT_EQ(radome->radome, dome);
    EXPECT_EQ(radome->updir, app::XYZ::Y);
    EXPECT_TRUE(radome->negative);
    auto* bands = t.root->getComponent<app::SatelliteFrequencyBand>();
    EXPECT_TRUE(bands->KuBand);
    ASSERT_EQ(bands->particleColors.size(), 2u);
    EXPECT_FLOAT_EQ(bands->particleColors[0].r, 1.0f);
    EXPECT_FLOAT_EQ(bands->particleColors[1].a, 0.5f);
}

namespace {
class SpringTest : public SimulationTest {};
} // namespace

TEST_F(SpringTest, SpringIsTiedToTheSatelliteTargetsBody) {
    AntennaRig antenna(*scene);
    auto* body = antenna.satellite->addComponent<engine::RigidBody>();
    auto model = Node::createDetached("Feed");
    auto* spring = model->addComponent<engine::SpringJoint>();
    model->addComponent<app::SetSpringTargetToSatellite>();
    scene->adoptRoot(std::move(model));
    EXPECT_EQ(spring->connectedBody(), body);
}

TEST_F(SpringTest, TwoJointSolverRaisesTheBeamTowardsTheSatellite) {
    AntennaRig antenna(*scene);
    antenna.aim->setEnabled(false);
    auto* two = antenna.pedestal->addComponent<app::TwoJointIK>();
    // Azimuth and elevation only: the last joint is set directly.
    two->Joints = {antenna.ikBase->Joints[0], antenna.ikBase->Joints[2]};
    two->LearningRate = 300.0f;
    two->YawAngleAcceptanceTreshold = 5.0f;
    const float before = antenna.beamError();
    two->Active = true;
    app.runFrames(600);
    EXPECT_LT(antenna.beamError(), std::min(before, 5.0f));
}
