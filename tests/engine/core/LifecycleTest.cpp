/*
 * Checks when the engine calls a component's hooks and what happens to nodes as they are created,
 * activated, copied, moved and destroyed. Probe components write each hook to a shared list, which
 * tests compare with the expected order. Awake and enable run as soon as a component's node is
 * active, whereas start, update and late update wait for a frame. Destruction also waits, so tests
 * run a frame before checking it.
 */
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all probes and tests, hence cleared before each test.
std::vector<std::string> calls;

class Probe : public Behaviour<Probe> {
public:
    std::string tag = "p";
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    // Set after the component was added, this is still in time only if awake is held back, as it
    // is inside a scene builder.
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onUpdate;

private:
    void awake() override {
        // Logged before the callback, so whatever the callback causes appears after this entry.
        calls.push_back(tag + ".awake");
        if (onAwake) {
            onAwake(*this);
        }
    }
    void onEnable() override { calls.push_back(tag + ".enable"); }
    void start() override { calls.push_back(tag + ".start"); }
    void update() override {
        calls.push_back(tag + ".update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void lateUpdate() override { calls.push_back(tag + ".late"); }
    void onDisable() override { calls.push_back(tag + ".disable"); }
    void onDestroy() override { calls.push_back(tag + ".destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Application app;
    // Needs app, which is declared above it and therefore initialised first.
    Scene* scene = app.scenes().createScene("Test");
};

} // namespace

TEST_F(LifecycleTest, AwakeAndEnableRunAtOnceStartBeforeFirstUpdate) {
    Node* n = Node::create("A");
    n->addComponent<Probe>("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable"}));
    app.runFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, InactiveNodeAwakensWhenFirstActivated) {
    Node* parent = Node::create("P");
    // The child's own flag is untouched; the inactive parent alone holds its components back.
    parent->setActive(false);
    Node* child = Node::create("C", parent);
    child->addComponent<Probe>("c");
    app.runFrame();
    EXPECT_TRUE(calls.empty());
    parent->setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.awake", "c.enable"}));
    parent->setActive(false);
    EXPECT_EQ(calls.back(), "c.disable");
}

TEST_F(LifecycleTest, SceneBuilderNodesAwakenInSceneOrderAfterAllExist) {
    // While the builder runs nothing awakens. Afterwards components are taken parent before child
    // and root by root, with awake and enable back to back for each.
    app.scenes().registerScene(1, "Main", [](Scene& s) {
        Node* a = s.createRoot("A");
        a->addComponent<Probe>("a1");
        a->addComponent<Probe>("a2");
        Node* child = Node::create("AC", a);
        auto* p = child->addComponent<Probe>("ac");
        p->onAwake = [](Probe& self) {
            // Every node of the scene exists when the first awake runs.
            calls.push_back(self.node().root()->name + (Node::create("probe") ? "" : ""));
        };
        s.createRoot("B")->addComponent<Probe>("b");
    });
    calls.clear();
    app.scenes().load(1);
    std::vector<std::string> want{"a1.awake", "a1.enable", "a2.awake", "a2.enable", "ac.awake",
                                  "A",        "ac.enable", "b.awake",  "b.enable"};
    EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsAtPointCAndGetsLateUpdate) {
    Node* n = Node::create("A");
    auto* p = n->addComponent<Probe>("a");
    p->onUpdate = [](Probe& self) {
        // Without this check the probe would add another component on every update.
        if (self.node().getComponents<Probe>().size() == 1) {
            self.node().addComponent<Probe>("new");
        }
    };
    app.runFrame();
    // The new component misses this frame's update but is started before the late updates and
    // takes part in them.
    std::vector<std::string> want{"a.awake",    "a.enable",  "a.start", "a.update", "new.awake",
                                  "new.enable", "new.start", "a.late",  "new.late"};
    EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, DestructionIsDeferredAndOrdered) {
    Node* n = Node::create("A");
    Node* c = Node::create("B", n);
    n->addComponent<Probe>("a");
    c->addComponent<Probe>("b");
    app.runFrame();
    calls.clear();
    Weak<Node> weak(n);
    // The whole tree is disabled first and then destroyed, parent before child in both passes.
    Node::destroy(n);
    EXPECT_TRUE(weak.alive()); // usable until the destruction point
    app.runFrame();
    EXPECT_TRUE(weak.destroyed());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.disable", "b.disable", "a.destroy", "b.destroy"}));
}

TEST_F(LifecycleTest, PendingDestructionGetsNoMoreUpdates) {
    Node* n = Node::create("A");
    n->addComponent<Probe>("a");
    Node::destroy(n);
    app.runFrame();
    // Destroyed before its first frame, the component gets neither start nor update.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, DelayedDestructionWaitsItsTime) {
    Node* n = Node::create("A");
    Weak<Node> weak(n);
    // The delay runs out somewhere after the fifth and by the seventh frame.
    Node::destroy(n, 0.1f);
    app.runFrames(5);
    EXPECT_TRUE(weak.alive());
    app.runFrames(2);
    EXPECT_FALSE(weak.alive());
}

TEST_F(LifecycleTest, DisabledComponentNeverStartsUntilEnabled) {
    Node* n = Node::create("A");
    auto* p = n->addComponent<Probe>("a");
    p->setEnabled(false);
    app.runFrames(2);
    // Enable ran when the component was added; switching it off before the first frame is what
    // prevents start. Awake is not repeated later.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable", "a.disable"}));
    calls.clear();
    p->setEnabled(true);
    app.runFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, InstantiateCopiesTreeRemapsReferencesAndAwakensBeforeReturning) {
    struct Ref : Behaviour<Ref> {
        Node* target = nullptr;
        Node* outside = nullptr;
        bool awoken = false;
        // Pointers into the copied tree are moved to their copies, and pointers outside it are
        // left as they are. Without this the copy's target would still be the template's tip.
        void remapReferences(const CloneMap& m) override {
            m.remap(target);
            m.remap(outside);
        }
        void awake() override { awoken = true; }
    };
    Node* outside = Node::create("Outside");
    auto tmpl = Node::createDetached("Model");
    auto tip = Node::createDetached("Tip");
    tip->transform.setLocalPosition({0, 2, 0});
    // Ownership moves into the tree, so the returned raw pointer is the one to use from here on.
    Node* tipRaw = tmpl->adopt(std::move(tip));
    auto* r = tmpl->addComponent<Ref>();
    r->target = tipRaw;
    r->outside = outside;
    EXPECT_FALSE(r->awoken); // templates do not come to life

    Node* copy = Node::instantiate(*tmpl, outside);
    auto* rc = copy->getComponent<Ref>();
    ASSERT_NE(rc, nullptr);
    EXPECT_TRUE(rc->awoken);
    EXPECT_EQ(rc->target, copy->find("Tip"));
    EXPECT_EQ(rc->outside, outside);
    EXPECT_EQ(copy->name, "Model");
    EXPECT_NEAR(copy->find("Tip")->transform.position().y, 2.0f, 1e-6f);
}

TEST_F(LifecycleTest, ReparentKeepsOrResetsWorldPlacement) {
    Node* a = Node::create("A");
    a->transform.setLocalPosition({10, 0, 0});
    a->transform.setLocalEulerAngles({0, 90, 0});
    Node* b = Node::create("B");
    b->transform.setLocalPosition({1, 2, 3});
    // Keeping the world placement means that the local position is recalculated under the moved
    // and turned parent.
    b->setParent(a, true);
    EXPECT_TRUE(math::approxEqual(b->transform.position(), Vec3(1, 2, 3)));
    Node* c = Node::create("C");
    c->transform.setLocalPosition({1, 2, 3});
    c->setParent(a, false);
    EXPECT_TRUE(math::approxEqual(c->transform.localPosition(), Vec3(1, 2, 3)));
    // A turn of 90 degrees about y takes x to -z and z to x, so (1, 2, 3) becomes (3, 2, -1), and
    // adding (10, 0, 0) gives (13, 2, -1).
    EXPECT_TRUE(math::approxEqual(c->transform.position(), Vec3(13, 2, -1)));
    EXPECT_EQ(a->find("C"), c);
    EXPECT_EQ(c->siblingIndex(), 1);
    c->setAsFirstSibling();
    EXPECT_EQ(a->child(0), c);
}

TEST_F(LifecycleTest, FindFirstSearchesActiveNodesAcrossScenes) {
    struct Service : Behaviour<Service> {};
    EXPECT_EQ(app.scenes().findFirst<Service>(), nullptr);
    Node* n = Node::create("S");
    n->setActive(false);
    auto* s = n->addComponent<Service>();
    EXPECT_EQ(app.scenes().findFirst<Service>(), nullptr);
    n->setActive(true);
    EXPECT_EQ(app.scenes().findFirst<Service>(), s);
    Node* kept = Node::create("Kept");
    auto* ks = kept->addComponent<Service>();
    // The node must still be found by the search after being marked to stay alive.
    app.scenes().keepAlive(kept);
    Node::destroy(n);
    // Completes the destruction of n, so that the kept service is the one left to find.
    app.runFrame();
    EXPECT_EQ(app.scenes().findFirst<Service>(), ks);
}

TEST_F(LifecycleTest, PauseReachesEnabledComponents) {
    struct Pausable : Behaviour<Pausable> {
        std::vector<bool> seen;
        void onApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* p = Node::create("A")->addComponent<Pausable>();
    app.requestPause(true);
    app.runFrame();
    app.requestPause(false);
    app.runFrame();
    // One call per change: running a frame does not repeat the current state.
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}
