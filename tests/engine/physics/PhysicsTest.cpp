// Sections: ray casts; colliders following their nodes; rigid bodies on springs; instantiated joints; pointer
// press and release on colliders through the cameras.

#include "engine/physics/Physics.h"

#include "engine/assets/MeshRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptRunner.h"
#include "engine/input/ScriptTargets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsScriptTargets.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PointerPressHandler.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace engine;

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.add<engine::InputSystem>();
        app.add<engine::PhysicsSystem>();
    }

    Node* node(const std::string& name, Vec3 position, Node* parent = nullptr) {
        Node* n = parent != nullptr ? Node::create(name, parent) : Node::create(name);
        n->transform.setLocalPosition(position);
        return n;
    }
    BoxCollider* box(const std::string& name, Vec3 position, Vec3 size = Vec3{1.0f}) {
        auto* c = node(name, position)->addComponent<BoxCollider>();
        c->size = size;
        return c;
    }

    Application app;
    Scene* scene = app.scenes().createScene("Physics");
};

// ---------------------------------------------------------------------------------------------------------
// Ray casts

TEST_F(PhysicsTest, RaycastsFindTheNearestEntryOfActiveCollidersInTheMask) {
    box("Box", {0, 0, 10}, Vec3{2.0f});
    box("Behind", {0, 0, 20})->layer = 3;
    node("Ball", {5, 0, 10})->addComponent<SphereCollider>()->radius = 1.0f;
    box("Wide", {-5, 0, 10})->node().transform.setLocalScale({4, 1, 1});
    box("Turned", {10, 0, 10}, {4, 1, 1})->node().transform.setLocalEulerAngles({0, 90, 0});
    auto mesh = std::make_shared<MeshData>();
    mesh->positions = {{-1, -1, -1}, {1, 1, 1}};
    mesh->recalculateBounds();
    Node* model = node("Mesh", {0, 5, 10});
    model->addComponent<MeshRenderer>()->mesh = mesh;
    model->addComponent<MeshCollider>();
    box("Hidden", {0, -5, 10})->node().setActive(false);
    box("Off", {0, -10, 10})->setEnabled(false);

    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        float maxDistance;
        std::uint32_t mask;
        const char* hit; // nullptr: no hit
        float distance;
        Vec3 normal;
    };
    const float inf = Physics::INFINITE_DISTANCE;
    const std::uint32_t all = Physics::ALL_LAYERS;
    const Case cases[] = {
        {"straight at the box", {0, 0, 0}, {0, 0, 1}, inf, all, "Box", 9.0f, {0, 0, -1}},
        {"the box hides what is behind it", {0, 0, 30}, {0, 0, -1}, inf, all, "Behind", 9.5f, {0, 0, 1}},
        {"beyond the reach", {0, 0, 0}, {0, 0, 1}, 8.5f, all, nullptr, 0, {}},
        {"only layer 3", {0, 0, 0}, {0, 0, 1}, inf, 1u << 3, "Behind", 19.5f, {0, 0, -1}},
        {"from inside the box", {0, 0, 10}, {0, 0, 1}, inf, all, "Behind", 9.5f, {0, 0, -1}},
        {"sideways into the box", {-3, 0, 10}, {1, 0, 0}, inf, all, "Box", 2.0f, {-1, 0, 0}},
        {"sphere head on", {5, 0, 0}, {0, 0, 1}, inf, all, "Ball", 9.0f, {0, 0, -1}},
        {"sphere off centre", {5.5f, 0, 0}, {0, 0, 1}, inf, all, "Ball", 10.0f - std::sqrt(0.75f), {}},
        {"scaled box edge", {-6.9f, 0, 0}, {0, 0, 1}, inf, all, "Wide", 9.5f, {0, 0, -1}},
        {"past the scaled box", {-7.1f, 0, 0}, {0, 0, 1}, inf, all, nullptr, 0, {}},
        {"turned box is long in z", {10, 0, 0}, {0, 0, 1}, inf, all, "Turned", 8.0f, {0, 0, -1}},
        {"turned box is thin in x", {10.6f, 0, 0}, {0, 0, 1}, inf, all, nullptr, 0, {}},
        {"mesh bounds", {0, 5, 0}, {0, 0, 1}, inf, all, "Mesh", 9.0f, {0, 0, -1}},
        {"inactive node", {0, -5, 0}, {0, 0, 1}, inf, all, nullptr, 0, {}},
        {"disabled collider", {0, -10, 0}, {0, 0, 1}, inf, all, nullptr, 0, {}},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, inf, all, nullptr, 0, {}},
        {"slanted", {0, 0, 0}, {0, 0.05f, 1}, inf, all, "Box", 9.0f * std::sqrt(1.0f + 0.0025f), {0, 0, -1}},
    };
    for (const Case& c : cases) {
        auto hit = Physics::raycast(Ray(c.origin, c.direction), c.maxDistance, c.mask);
        if (c.hit == nullptr) {
            EXPECT_FALSE(hit.has_value()) << c.name << ": hit " << hit->node->name;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->node->name, c.hit) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
        EXPECT_TRUE(math::approxEqual(hit->point, c.origin + math::normalize(c.direction) * c.distance))
            << c.name;
        if (glm::length(c.normal) > 0.0f) {
            EXPECT_TRUE(math::approxEqual(hit->normal, c.normal)) << c.name;
        }
    }
}

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
    box("Near", {0, 0, 5});
    box("Far", {0, 0, 15});
    box("Middle", {0, 0, 10});
    auto hits = Physics::raycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].node->name, "Near");
    EXPECT_EQ(hits[1].node->name, "Middle");
    EXPECT_EQ(hits[2].node->name, "Far");
}

TEST_F(PhysicsTest, AHitNamesTheCollidersOwnNodeAndTheBodyAbove) {
    Node* body = node("Body", {0, 0, 10});
    auto* rb = body->addComponent<RigidBody>();
    rb->useGravity = false;
    Node* part = node("Part", {0, 0, 0}, body);
    part->addComponent<SphereCollider>();
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node, part);
    EXPECT_EQ(hit->rigidbody, rb);
}

TEST_F(PhysicsTest, CollidersFollowTheirNodeAndLeaveWithIt) {
    BoxCollider* c = box("Box", {0, 0, 10});
    c->node().transform.setLocalPosition({0, 0, 4});
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5f);
    Node::destroyImmediate(&c->node());
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1})).has_value());
}

// ---------------------------------------------------------------------------------------------------------
// Rigid bodies and springs

TEST_F(PhysicsTest, ABodyOnASpringSwingsAndSettlesWhereGravityBalancesTheSpring) {
    struct Case {
        float mass;
        float spring;
        float damper;
    };
    for (const Case& c : {Case{1.0f, 10.0f, 2.0f}, Case{2.0f, 50.0f, 5.0f}, Case{0.5f, 20.0f, 1.0f}}) {
        Node* hanging = node("Hanging", {1, 2, 3});
        auto* rb = hanging->addComponent<RigidBody>();
        rb->mass = c.mass;
        auto* joint = hanging->addComponent<SpringJoint>();
        joint->spring = c.spring;
        joint->damper = c.damper;

        const float rest = 2.0f - c.mass * 9.81f / c.spring;
        float lowest = 2.0f;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            app.runFrame();
            lowest = std::min(lowest, hanging->transform.position().y);
        }
        EXPECT_LT(lowest, rest - 0.01f) << "an underdamped spring overshoots its rest on the way down";
        EXPECT_NEAR(hanging->transform.position().y, rest, 1e-3f) << "mass " << c.mass;
        EXPECT_NEAR(hanging->transform.position().x, 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(rb->velocity), 0.0f, 1e-3f);
        Node::destroyImmediate(hanging);
    }
}

TEST_F(PhysicsTest, ASpringFollowsItsConnectedBodyWhenThatMoves) {
    Node* target = node("Target", {0, 10, 0});
    auto* anchorBody = target->addComponent<RigidBody>();
    anchorBody->isKinematic = true;
    Node* follower = node("Follower", {0, 8, 0});
    auto* rb = follower->addComponent<RigidBody>();
    rb->useGravity = false;
    auto* joint = follower->addComponent<SpringJoint>();
    joint->damper = 3.0f;
    joint->setConnectedBody(anchorBody);

    app.runFrames(10);
    EXPECT_TRUE(math::approxEqual(follower->transform.position(), Vec3(0, 8, 0))) << "it starts at rest";

    target->transform.setLocalPosition({5, 10, 0});
    app.runFrames(60 * 30);
    EXPECT_NEAR(follower->transform.position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(follower->transform.position().y, 8.0f, 1e-3f) << "the auto-configured offset is kept";
    EXPECT_TRUE(math::approxEqual(target->transform.position(), Vec3(5, 10, 0)))
        << "kinematic bodies are not pulled";
}

TEST_F(PhysicsTest, SlackWithinTheDistanceRangeLeavesTheBodyAlone) {
    Node* n = node("Loose", {0, 0, 0});
    auto* rb = n->addComponent<RigidBody>();
    rb->useGravity = false;
    rb->velocity = {0.5f, 0, 0};
    auto* joint = n->addComponent<SpringJoint>();
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = {0, 0, 0};
    joint->maxDistance = 1.0f;
    app.runFrames(60); // 50 steps of 0.02 s: 0.5 m, still inside the slack
    EXPECT_NEAR(n->transform.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(rb->velocity.x, 0.5f, 1e-6f);
    app.runFrames(600);
    EXPECT_LT(n->transform.position().x, 1.2f) << "past maxDistance the spring pulls it back";
}

TEST_F(PhysicsTest, InstantiatedJointsConnectToTheCopiedBody) {
    auto prefab = Node::createDetached("Rig");
    auto* targetBody = Node::create("Target", prefab.get())->addComponent<RigidBody>();
    Node* hanging = Node::create("Hanging", prefab.get());
    hanging->addComponent<RigidBody>();
    hanging->addComponent<SpringJoint>()->setConnectedBody(targetBody);

    Node* copy = Node::instantiate(*prefab, nullptr);
    auto* copiedJoint = copy->find("Hanging")->getComponent<SpringJoint>();
    EXPECT_EQ(copiedJoint->connectedBody(), copy->find("Target")->getComponent<RigidBody>());
}

// ---------------------------------------------------------------------------------------------------------
// Pointer press and release

class TapRecorder : public Behaviour<TapRecorder>, public PointerPressHandler {
public:
    std::vector<std::string>* log = nullptr;
    void onPointerPressed() override { log->push_back(node().name + " pressed"); }
    void onPointerReleased() override { log->push_back(node().name + " released"); }
};

class PointerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Screen::setSize(800, 600);
    }
    Camera* camera(const std::string& name, Vec3 position, Vec3 euler, float depth) {
        Node* n = node(name, position);
        n->transform.setLocalEulerAngles(euler);
        auto* cam = n->addComponent<Camera>();
        cam->depth = depth;
        return cam;
    }
    TapRecorder* target(const std::string& name, Vec3 position) {
        auto* r = box(name, position, Vec3{2.0f})->node().addComponent<TapRecorder>();
        r->log = &log;
        return r;
    }
    // One frame with the touch down, frames of holding it, one frame with it lifted at `release`.
    void tap(Vec2 press, Vec2 release) {
        Input::touchDown(1, press);
        app.runFrame();
        app.runFrame();
        Input::touchUp(1, release);
        app.runFrame();
        app.runFrame();
    }
    std::vector<std::string> log;
};

TEST_F(PointerTest, APressOnAColliderReachesItsComponentsAndTheReleaseFollowsAnywhere) {
    camera("Cam", {0, 0, 0}, {0, 0, 0}, 0);
    target("Element", {0, 0, 10});
    target("Elsewhere", {30, 0, 10});
    tap({400, 300}, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"Element pressed", "Element released"}));

    log.clear();
    tap({10, 10}, {400, 300});
    EXPECT_TRUE(log.empty()) << "a press that misses delivers nothing, nor does its release";
}

TEST_F(PointerTest, TheHighestCameraWhoseRayHitsDecides) {
    camera("Low", {0, 0, 0}, {0, 0, 0}, 0);
    target("SeenByLow", {0, 0, 10});
    camera("High", {100, 0, 0}, {0, 0, 0}, 5);
    target("SeenByHigh", {100, 0, 10});
    camera("Highest", {0, 100, 0}, {0, 0, 0}, 9); // sees nothing
    tap({400, 300}, {400, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"SeenByHigh pressed", "SeenByHigh released"}));

    log.clear();
    Node::destroyImmediate(scene->find("SeenByHigh"));
    tap({400, 300}, {400, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"SeenByLow pressed", "SeenByLow released"}));
}

TEST_F(PointerTest, DisabledHandlersAndInactiveCamerasTakeNoPart) {
    Camera* cam = camera("Cam", {0, 0, 0}, {0, 0, 0}, 0);
    TapRecorder* r = target("Element", {0, 0, 10});
    r->setEnabled(false);
    tap({400, 300}, {400, 300});
    EXPECT_TRUE(log.empty());

    r->setEnabled(true);
    cam->node().setActive(false);
    tap({400, 300}, {400, 300});
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerTest, ARealMouseClickWorksLikeATouch) {
    camera("Cam", {0, 0, 0}, {0, 0, 0}, 0);
    target("Element", {0, 0, 10});
    Input::mouseMove({400, 300});
    Input::mouseButton(mouse::PRIMARY, true);
    app.runFrame();
    Input::mouseButton(mouse::PRIMARY, false);
    app.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"Element pressed", "Element released"}));
}

TEST_F(PointerTest, ScriptsTapCollidersByTheirNodePath) {
    auto& targets = app.add<ScriptTargets>();
    addPhysicsScriptTargets(targets);
    camera("Cam", {0, 0, 0}, {0, 0, 0}, 0);
    Node* wheel = node("Wheel", {0, 0, 0});
    auto* front = target("Front", {4, 1, 10});
    front->node().setParent(wheel, true);
    target("Blocker", {-2.5f, 0, 5}); // on the line of sight to Behind
    target("Behind", {-6, 0, 12});
    struct Case {
        const char* path;
        const char* error; // "" when the tap goes through
    };
    const Case cases[] = {
        {"Wheel/Front", ""},
        {"Wheel/Back", "'Wheel' has no child 'Back' (children: Front)"},
        {"Behind", "'Behind' is covered at its centre"},
        {"Nowhere/Front", "no root node 'Nowhere'"},
    };
    for (const auto& c : cases) {
        auto at = targets.locate(c.path);
        if (*c.error == 0) {
            ASSERT_TRUE(at) << at.error();
            Vec3 expected = Camera::allCameras().front()->worldToScreenPoint({4, 1, 10});
            EXPECT_NEAR(at->x, expected.x, 1.0f);
            EXPECT_NEAR(at->y, expected.y, 1.0f);
        } else {
            ASSERT_FALSE(at) << c.path;
            EXPECT_NE(at.error().find(c.error), std::string::npos) << at.error();
        }
    }
    EXPECT_NE(targets.locate("Behind").error().find("by the collider 'Blocker'"), std::string::npos);

    // A tap-node step presses the collider as a finger would.
    auto script = Script::parse("tap-node Wheel/Front\nwait 2\n", "s");
    ASSERT_TRUE(script) << script.error();
    ScriptRunner::Options options;
    options.quitAtEnd = false;
    ScriptRunner runner(std::move(*script), options);
    runner.start(app);
    app.runFrames(6);
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Front pressed", "Front released"}));
}

} // namespace
