#include "ViewerRig.h"
#include "app/viewer/IsolationObject.h"
#include "app/widgets/SlidePanel.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <glm/geometric.hpp>

using namespace viewertest;
using app::InputModes;
using engine::Input;
using engine::Vec2;
using engine::Vec3;

namespace {

class InputManagerTest : public ViewerTest {
protected:
    InputManagerTest() {
        settle();
        // The product view reads touches as touches, not as a simulated mouse.
        input->SetSimulateTouch(false);
    }

    void tap(Vec2 at = {500.0f, 400.0f}) {
        Input::touchDown(7, at);
        frames(1);
        Input::touchUp(7, at);
        frames(1);
    }
};

struct Counter {
    int count = 0;
    void hit() { ++count; }
};

} // namespace

TEST_F(InputManagerTest, DoubleTapsCountFromTheFirstTapOfTheSeries) {
    Counter doubles;
    input->OnDoubleTap.add(&doubles, &Counter::hit);
    // The tap timer starts at 0 with the viewer: a first tap right away would already count as a second.
    seconds(1.0f);
    // Tap frames at 0, 0.2, 0.35 and 0.6 s, then 0.3 s after that: each tap takes two frames.
    const struct {
        int atFrame;
        int doublesAfter;
    } taps[] = {{0, 0}, {8, 1}, {14, 2}, {24, 2}, {36, 3}};
    int frame = 0;
    for (const auto& t : taps) {
        frames(t.atFrame - frame);
        tap();
        frame = t.atFrame + 2;
        EXPECT_EQ(doubles.count, t.doublesAfter) << "tap at frame " << t.atFrame;
    }
}

TEST_F(InputManagerTest, TwoFingersMovingTogetherVerticallyAreASwipe) {
    struct Case {
        float dy0, dy1;
        bool swipe;
        bool down;
    } cases[] = {
        {30.0f, 30.0f, true, false},  // up, more than 2 % of 800 px per frame
        {-30.0f, -25.0f, true, true}, // down
        {10.0f, 10.0f, false, false}, // too slow: the pinch goes on
        {30.0f, -30.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dy0 << " " << c.dy1);
        std::vector<bool> swipes;
        auto token = input->OnTwoFingerSwipe.add([&](bool down) { swipes.push_back(down); });
        Vec2 a{400.0f, 300.0f};
        Vec2 b{600.0f, 300.0f};
        Input::touchDown(1, a);
        Input::touchDown(2, b);
        frames(1);
        EXPECT_EQ(input->inputMode, InputModes::Scale);
        a.y += c.dy0;
        b.y += c.dy1;
        Input::touchMove(1, a);
        Input::touchMove(2, b);
        frames(1);
        if (c.swipe) {
            ASSERT_EQ(swipes.size(), 1u);
            EXPECT_EQ(swipes[0], c.down);
            EXPECT_EQ(input->inputMode, InputModes::None);
        } else {
            EXPECT_TRUE(swipes.empty());
            EXPECT_EQ(input->inputMode, InputModes::Scale);
        }
        Input::touchUp(1, a);
        Input::touchUp(2, b);
        frames(2);
        input->OnTwoFingerSwipe.remove(token);
    }
}

TEST_F(InputManagerTest, SecondFingerDuringAnOrbitStartsAPinchFromBothPositions) {
    Input::touchDown(1, {300.0f, 300.0f});
    frames(1);
    EXPECT_EQ(input->inputMode, InputModes::Orbit);
    const float yaw = orbit->rot.x;
    Input::touchMove(1, {380.0f, 300.0f});
    frames(1);
    EXPECT_NEAR(orbit->rot.x, yaw + 200.0f * 80.0f / SCREEN_H, 1e-3f);
    Input::touchDown(2, {680.0f, 700.0f});
    frames(1);
    EXPECT_EQ(input->inputMode, InputModes::Scale);
    EXPECT_NEAR(zoom->startDistance, 500.0f, 1e-3f);
    // Spreading the fingers to twice the distance doubles the scale.
    Input::touchMove(2, {980.0f, 1100.0f});
    frames(1);
    EXPECT_NEAR(zoom->scale3D, 2.0f, 1e-4f);
}

TEST_F(InputManagerTest, MouseOrbitStartsOnlyOffTheUiWhilePanStartsAnywhere) {
    app.add<engine::ui::UISystem>();
    engine::Node* canvasNode = engine::Node::create("Canvas");
    canvasNode->addComponent<engine::ui::RectTransform>();
    canvasNode->addComponent<engine::ui::Canvas>();
    engine::Node* panel = engine::Node::create("Panel", canvasNode);
    auto* rect = panel->addComponent<engine::ui::RectTransform>();
    rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->setPivot({0.0f, 0.0f});
    rect->setSizeDelta({200.0f, 200.0f}); // the bottom-left 200 x 200 pixels
    panel->addComponent<engine::ui::Image>();
    frames(1);

    struct Case {
        int button;
        Vec2 at;
        InputModes expected;
    } cases[] = {
        {engine::mouse::PRIMARY, {100.0f, 100.0f}, InputModes::None},
        {engine::mouse::PRIMARY, {600.0f, 500.0f}, InputModes::Orbit},
        {engine::mouse::SECONDARY, {100.0f, 100.0f}, InputModes::Pan},
        {engine::mouse::SECONDARY, {600.0f, 500.0f}, InputModes::Pan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " at " << c.at.x);
        Input::mouseMove(c.at);
        frames(1);
        Input::mouseButton(c.button, true);
        frames(1);
        EXPECT_EQ(input->inputMode, c.expected);
        Input::mouseButton(c.button, false);
        frames(1);
        EXPECT_EQ(input->inputMode, InputModes::None);
    }
}

TEST_F(InputManagerTest, IdleBeginsOnceAfterFifteenSecondsAndTheWheelDoesNotEndIt) {
    Counter idles;
    Counter stops;
    input->OnIdle.add(&idles, &Counter::hit);
    input->OnStopIdle.add(&stops, &Counter::hit);
    seconds(14.9f);
    EXPECT_EQ(idles.count, 0);
    seconds(0.2f);
    EXPECT_EQ(idles.count, 1);
    seconds(16.0f);
    EXPECT_EQ(idles.count, 1);
    EXPECT_TRUE(orbit->idle);

    Input::wheel(2.0f);
    frames(1);
    EXPECT_NEAR(zoom->scale3D, 1.2f, 1e-4f);
    EXPECT_TRUE(input->idle);
    EXPECT_EQ(stops.count, 0);

    Input::touchDown(3, {500.0f, 500.0f});
    frames(1);
    EXPECT_FALSE(input->idle);
    EXPECT_FALSE(orbit->idle);
    EXPECT_EQ(stops.count, 1);
}

TEST_F(InputManagerTest, DisallowingIdleEndsItAtOnceAndStopsTheTimer) {
    Counter stops;
    input->OnStopIdle.add(&stops, &Counter::hit);
    seconds(15.5f);
    ASSERT_TRUE(input->idle);
    input->SetIdleMode(false);
    EXPECT_FALSE(input->idle);
    EXPECT_EQ(stops.count, 1);
    seconds(20.0f);
    EXPECT_FALSE(input->idle);
    EXPECT_NEAR(input->timeSinceLastInput, 0.0f, 0.0f);
    // Writing the same value again changes nothing.
    input->SetIdleMode(false);
    EXPECT_EQ(stops.count, 1);
}

TEST_F(InputManagerTest, ACoveredViewerIgnoresGesturesTapsShakesAndTheIdleTimer) {
    app::SlidePanel* panel = nullptr;
    struct Case {
        const char* cover;
        std::function<void()> apply;
    } cases[] = {
        {"transition",
         [&] {
             orbit->lerpDuration = 1.0e6f;
             cameras->SetIsolationToggle(nullptr);
         }},
        {"slide panel",
         [&] {
             panel = engine::Node::create("SlidePanel")->addComponent<app::SlidePanel>();
             panel->SetIsOut(true);
         }},
        {"side menu", [&] { surroundings->sideMenuOpen = true; }},
        {"other screen", [&] { surroundings->productScreen = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cover);
        panel = nullptr;
        Counter shakes;
        Counter idles;
        input->OnShake.add(&shakes, &Counter::hit);
        input->OnIdle.add(&idles, &Counter::hit);
        c.apply();
        const float tapTimer = input->timeSinceTap;
        const float idleTimer = input->timeSinceLastInput;
        orbit->StartManualOrbit();
        const engine::Vec3 rot = orbit->rot;
        Input::touchDown(1, {300.0f, 300.0f});
        frames(1);
        Input::touchMove(1, {500.0f, 200.0f});
        Input::shake();
        seconds(16.0f);
        Input::touchUp(1, {500.0f, 200.0f});
        frames(2);
        EXPECT_EQ(input->inputMode, InputModes::None);
        EXPECT_NEAR(orbit->rot.x, rot.x, 1e-4f);
        EXPECT_NEAR(orbit->rot.y, rot.y, 1e-4f);
        EXPECT_EQ(input->timeSinceTap, tapTimer);
        EXPECT_EQ(input->timeSinceLastInput, idleTimer);
        EXPECT_EQ(shakes.count, 0);
        EXPECT_EQ(idles.count, 0);
        input->OnShake.remove(&shakes, &Counter::hit);
        input->OnIdle.remove(&idles, &Counter::hit);
        surroundings->sideMenuOpen = false;
        surroundings->productScreen = true;
        if (panel != nullptr) {
            engine::Node::destroyImmediate(&panel->node());
        }
        orbit->lerpDuration = 0.5f;
        orbit->lerpTimer = 1.0f;
    }
}

TEST_F(InputManagerTest, ShakesAreSeparatedByTheCooldownAndEndIdle) {
    Counter shakes;
    Counter stops;
    input->OnShake.add(&shakes, &Counter::hit);
    input->OnStopIdle.add(&stops, &Counter::hit);
    seconds(15.5f);
    ASSERT_TRUE(input->idle);
    Input::shake();
    frames(3);
    EXPECT_EQ(shakes.count, 1);
    EXPECT_FALSE(input->idle);
    EXPECT_EQ(stops.count, 1);
    seconds(0.5f);
    Input::shake();
    frames(3);
    EXPECT_EQ(shakes.count, 1);
    seconds(1.0f);
    Input::shake();
    frames(3);
    EXPECT_EQ(shakes.count, 2);
}

TEST_F(InputManagerTest, ThreeFingersPanAgainstTheCameraAxes) {
    const engine::Vec3 right = camera->transform().right();
    Input::touchDown(1, {300.0f, 300.0f});
    Input::touchDown(2, {400.0f, 300.0f});
    Input::touchDown(3, {500.0f, 300.0f});
    frames(1);
    EXPECT_EQ(input->inputMode, InputModes::Pan);
    Input::touchMove(2, {480.0f, 300.0f});
    frames(1);
    EXPECT_NEAR(glm::length(orbit->center - (-right * (80.0f / SCREEN_H) * 100.0f)), 0.0f, 1e-4f);
}

// The wheel closes in on what is under the pointer, and after a pan that drags the view off the model,
// neither the pan nor zooming at an empty corner loses it.
TEST_F(InputManagerTest, TheWheelZoomsAtThePointerAndTheModelStaysInView) {
    auto mesh = std::make_shared<engine::MeshData>();
    for (int i = 0; i < 8; ++i) {
        mesh->positions.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 0.5f : -0.5f);
    }
    mesh->recalculateBounds();
    engine::Node* model = engine::Node::create("Model", models->modelParent);
    model->addComponent<engine::MeshRenderer>()->mesh = mesh;
    auto* root = model->addComponent<app::IsolationObject>();
    root->isRoot = true;
    root->orbitXY = {30.0f, 20.0f};
    orbit->JumpToTarget(root);
    frames(1);
    const Vec3 aimed = pivot->transform.position() + orbit->center;

    // The model's corner at the right of the screen stays under the pointer as the wheel zooms in on it.
    const Vec3 corner = aimed + camera->transform().right() * 0.4f;
    const Vec3 before = camera->worldToScreenPoint(corner);
    Input::mouseMove(Vec2(before));
    Input::wheel(5.0f);
    frames(1);
    EXPECT_NEAR(zoom->scale3D, 1.5f, 1e-4f);
    const Vec3 after = camera->worldToScreenPoint(corner);
    EXPECT_NEAR(after.x, before.x, 1.0f);
    EXPECT_NEAR(after.y, before.y, 1.0f);

    // A right-button drag far past the model, then zooming at the far corner of the screen.
    Input::mouseMove({500.0f, 400.0f});
    Input::mouseButton(engine::mouse::SECONDARY, true);
    frames(1);
    Input::mouseMove({5000.0f, -3000.0f});
    frames(1);
    Input::mouseButton(engine::mouse::SECONDARY, false);
    frames(1);
    Input::mouseMove({0.0f, 0.0f});
    for (int i = 0; i < 10; ++i) {
        Input::wheel(5.0f);
        frames(1);
    }
    // What the camera looks at, in the middle of the screen, is still on the model.
    const Vec3 looked = model->transform.inverseTransformPoint(pivot->transform.position() + orbit->center);
    EXPECT_TRUE(mesh->bounds.contains(looked)) << looked.x << ", " << looked.y << ", " << looked.z;
    EXPECT_GT(zoom->scale3D, 5.0f);
}
