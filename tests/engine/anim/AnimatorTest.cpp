#include "engine/anim/Animator.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// "Hidden" -> "In" on trigger In (from any state); "In" -> "Out" on trigger Out. In grows the child's
// scale from 0 to 1 over 0.5 s; Out shrinks it back.
class AnimatorTest : public ::testing::Test {
protected:
    Application app;
    Scene* scene = app.scenes().createScene("A");
    Node* root = Node::create("Bar");
    Node* knob = Node::create("Knob", root);
    Animator* anim = root->addComponent<Animator>();

    void SetUp() override {
        anim->states = {
            {"Hidden", {{{"Knob", "scale", Curve::constant(0.0f)}}, false}},
            {"In", {{{"Knob", "scale", Curve::linear(0, 0, 0.5f, 1)}}, false}},
            {"Out", {{{"Knob", "scale", Curve::linear(0, 1, 0.5f, 0)}}, false}},
        };
        anim->transitions = {{"", "In", "In"}, {"In", "Out", "Out"}};
        app.runFrame();
    }
};

} // namespace

TEST_F(AnimatorTest, TriggersMoveBetweenStatesThatPlayTheirClips) {
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_FLOAT_EQ(knob->transform.localScale().x, 0.0f);
    anim->setTrigger("In");
    app.runFrames(16); // entered in the first, then 15 frames of 1/60 s: 0.25 s into the clip
    EXPECT_EQ(anim->currentState(), "In");
    EXPECT_NEAR(knob->transform.localScale().x, 0.5f, 1e-3f);
    app.runFrames(30);
    EXPECT_FLOAT_EQ(knob->transform.localScale().x, 1.0f);
    // Out only leaves In; set while Hidden it waits until In is reached.
    anim->setTrigger("Out");
    app.runFrames(40);
    EXPECT_EQ(anim->currentState(), "Out");
    EXPECT_FLOAT_EQ(knob->transform.localScale().x, 0.0f);
}

TEST_F(AnimatorTest, TriggersAreRefusedWhileInactiveOrUnknown) {
    LogCapture log;
    anim->setTrigger("Sideways");
    EXPECT_FALSE(anim->isTriggerSet("Sideways"));
    root->setActive(false);
    anim->setTrigger("In");
    EXPECT_FALSE(anim->isTriggerSet("In"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "inactive"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no transition"));
}

TEST_F(AnimatorTest, ATriggerForTheStateItIsInDoesNotRestartIt) {
    anim->setTrigger("In");
    app.runFrames(31);
    EXPECT_FLOAT_EQ(knob->transform.localScale().x, 1.0f);
    anim->setTrigger("In");
    app.runFrame();
    EXPECT_FLOAT_EQ(knob->transform.localScale().x, 1.0f);
    EXPECT_FALSE(anim->isTriggerSet("In"));
    // And it does not linger to fire after the next state.
    anim->setTrigger("Out");
    app.runFrames(40);
    EXPECT_EQ(anim->currentState(), "Out");
}
