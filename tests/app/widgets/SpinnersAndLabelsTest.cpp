/*
 * Runs small display components against the sources they follow: a zoom label fed by a scale
 * signal, spinners fed by the clock, and transitions fed by a node coming to life or by a toggle.
 * Each test wires the source to the component, lets frames of 1/60 s pass and reads the result
 * from text, alpha, rotation, scale or active flags. Where a component needs its fields when it is
 * enabled, its node is kept inactive until they are set.
 */
#include "app/viewer/PinchScaleManager.h"
#include "app/viewer/UIZoomLevel.h"
#include "app/widgets/CustomToggleTransition.h"
#include "app/widgets/EnlargeOnEnable.h"
#include "app/widgets/LookingSpinner.h"
#include "app/widgets/RotateSpinner.h"
#include "app/widgets/SnapSlider.h"
#include "app/widgets/iOSLoadingBarRotation.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/app/widgets/WidgetFixture.h"

#include <optional>

using namespace widgettest;

namespace {

class SpinnersAndLabelsTest : public WidgetFixture {
protected:
    // Gives the signed angle from zero, so a turn of -20 degrees reads as -20 even where the
    // transform reports 340.
    static float zAngle(Node* n) { return math::deltaAngle(0.0f, n->transform.localEulerAngles().z); }
};

} // namespace

TEST_F(SpinnersAndLabelsTest, ZoomLabelShowsTheRoundedPercentageAndFadesOut) {
    engine::Signal<float> scale;
    RectTransform* rt = rect(canvasNode, "Zoom", {100, 40});
    auto* group = rt->node().addComponent<CanvasGroup>();
    auto* text = rt->node().addComponent<ui::Text>();
    // The node is inactive while the component is added, so that text field, group and signal are
    // in place when it is first enabled.
    rt->node().setActive(false);
    auto* zoom = rt->node().addComponent<app::UIZoomLevel>();
    zoom->textField = text;
    zoom->group = group;
    zoom->scaleUpdates = &scale;
    rt->node().setActive(true);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f) << "hidden at creation";

    struct Case {
        float scale;
        const char* text;
    };
    // Halves go to the even neighbour: 12.5 becomes 12, while 37.5 becomes 38. Both scales are
    // exact in binary, so no rounding error decides the result.
    for (const auto& c :
         {Case{2.0f, "200 %"}, Case{0.125f, "12 %"}, Case{0.375f, "38 %"}, Case{0.004f, "0 %"}}) {
        scale.raise(c.scale);
        EXPECT_EQ(text->text, c.text);
    }
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    app.runFrames(95); // just past the 1.5 s cooldown: the fade has begun
    EXPECT_TRUE(zoom->fadeout);
    EXPECT_LT(group->alpha(), 1.0f);
    // This comes in mid-fade: text and alpha are updated at once, but the cooldown does not start
    // again.
    scale.raise(1.0f); // full alpha again, but the running fade goes on
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    int frames = runUntil([&] { return !zoom->isShown; });
    // Counted from full alpha, the rest of the fade takes about 60 frames, or one second.
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    // Disabled, it no longer follows the scale.
    rt->node().setActive(false);
    scale.raise(3.0f);
    // The text is still the one from the scale of 1 raised during the fade.
    EXPECT_EQ(text->text, "100 %");
}

TEST_F(SpinnersAndLabelsTest, SpinnersTurnAtTheirRates) {
    Node* steady = Node::create("Steady");
    auto* rotate = steady->addComponent<app::RotateSpinner>();
    rotate->velocity = 30.0f;
    Node* stepped = Node::create("Stepped");
    stepped->addComponent<app::iOSLoadingBarRotation>();
    app.runFrames(30); // 0.5 s
    // 30 degrees a second for half a second gives 15.
    EXPECT_NEAR(zAngle(steady), 15.0f, 0.01f);
    // Whole steps of -30 degrees every 0.1 s; the first counts from creation.
    float steps = zAngle(stepped) / -30.0f;
    // Dividing by -30 must give a whole number, since the spinner jumps and never rests between
    // steps. Five steps fit into 0.5 s, but four are accepted because the last may fall just after
    // the final frame.
    EXPECT_NEAR(steps, std::round(steps), 1e-3f);
    EXPECT_GE(steps, 4.0f);
    // Once disabled, the stepped spinner stays where it was, also after coming back.
    stepped->setActive(false);
    float at = zAngle(stepped);
    stepped->setActive(true);
    app.runFrames(30);
    EXPECT_FLOAT_EQ(zAngle(stepped), at);
}

TEST_F(SpinnersAndLabelsTest, LookingSpinnerLocksIdleWhileSpinning) {
    RectTransform* switchRect = rect(canvasNode, "IdleSwitch", {100, 40});
    switchRect->node().addComponent<Slider>();
    auto* idleSwitch = switchRect->node().addComponent<app::SnapSlider>();
    idleSwitch->setIsOn(true);
    Node* spinnerNode = Node::create("Spinner");
    Node* ring0 = Node::create("Ring0", spinnerNode);
    Node* ring1 = Node::create("Ring1", spinnerNode);
    auto* spinner = spinnerNode->addComponent<app::LookingSpinner>();
    engine::Signal<bool> cameraMode;
    // The optional tells a callback that never ran (empty) from one that ran with false.
    std::optional<bool> idleAllowed;
    spinner->rotatingObjects = {ring0, ring1};
    spinner->idleModeSlider = idleSwitch;
    spinner->cameraModeChanged = &cameraMode;
    spinner->setIdleAllowed = [&](bool v) { idleAllowed = v; };
    // The spinner switches its own node off in its first frame, so this frame must pass before
    // StartSpinning is called.
    app.runFrame();
    EXPECT_FALSE(spinnerNode->activeSelf()) << "stopped when first started";
    EXPECT_FALSE(idleAllowed.has_value()) << "the first stop leaves idle alone";

    spinner->StartSpinning();
    EXPECT_EQ(idleAllowed, false);
    EXPECT_FALSE(idleSwitch->Interactable());
    app.runFrames(30);
    // Even-numbered rings turn one way, odd ones the other, each faster than the one before.
    EXPECT_NEAR(zAngle(ring0), -40.0f * 1 * 0.5f, 0.05f);
    // Ring i turns at 40 * (i + 1) degrees a second: after 0.5 s ring 0 is at -20 and ring 1 at
    // 40.
    EXPECT_NEAR(zAngle(ring1), 40.0f * 2 * 0.5f, 0.05f);
    cameraMode.raise(false); // entering AR does not stop it
    EXPECT_TRUE(spinnerNode->activeSelf());
    cameraMode.raise(true);
    EXPECT_FALSE(spinnerNode->activeSelf());
    // The switch was on before spinning began, and its state is what the callback gets back when
    // the spinner stops.
    EXPECT_EQ(idleAllowed, true) << "restored from the idle switch";
    EXPECT_TRUE(idleSwitch->Interactable());
}

TEST_F(SpinnersAndLabelsTest, EnlargeAndToggleTransitionFollowTheirSources) {
    Node* grow = Node::create("Grow");
    auto* enlarge = grow->addComponent<app::EnlargeOnEnable>();
    enlarge->enlargeTime = 0.5f;
    enlarge->startScale = 0.5f;
    enlarge->endScale = 2.0f;
    app.runFrame();
    // After one frame the scale has barely left its start value of 0.5, so it is still well below
    // 1.
    EXPECT_LT(grow->transform.localScale().x, 1.0f);
    app.runFrames(40);
    // 41 frames are about 0.68 s, more than the 0.5 s of growth, and the end scale is hit exactly.
    EXPECT_FLOAT_EQ(grow->transform.localScale().x, 2.0f);

    RectTransform* rt = rect(canvasNode, "Toggle", {40, 40});
    auto* toggle = rt->node().addComponent<Toggle>();
    Node* onMark = Node::create("On", &rt->node());
    Node* offMark = Node::create("Off", &rt->node());
    auto* transition = rt->node().addComponent<app::CustomToggleTransition>();
    transition->toggledObjects = {onMark};
    transition->unToggledObjects = {offMark};
    app.runFrame();
    EXPECT_FALSE(onMark->activeSelf());
    EXPECT_TRUE(offMark->activeSelf());
    toggle->setIsOn(true);
    // The marks follow the toggle's change straight away, with no frame in between.
    EXPECT_TRUE(onMark->activeSelf());
    EXPECT_FALSE(offMark->activeSelf());
}

TEST_F(SpinnersAndLabelsTest, ZoomLabelFollowsThePinchScaleOfTheSceneByDefault) {
    auto* pinch = Node::create("Pinch")->addComponent<app::PinchScaleManager>();
    RectTransform* rt = rect(canvasNode, "Zoom", {100, 40});
    rt->node().setActive(false);
    auto* zoom = rt->node().addComponent<app::UIZoomLevel>();
    zoom->textField = rt->node().addComponent<ui::Text>();
    zoom->group = rt->node().addComponent<CanvasGroup>();
    // No scale signal has been assigned, so on being enabled the label has to find the scene's
    // pinch scale itself. That component therefore has to exist before this line.
    rt->node().setActive(true);
    pinch->ScrollScale(0.5f); // from 1 to 1.5
    EXPECT_EQ(zoom->textField->text, "150 %");
}
