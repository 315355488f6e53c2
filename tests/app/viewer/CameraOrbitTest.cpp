/*
 * Drives the viewer's orbit camera through framing flights, gestures, zoom, mode changes and idle
 * spinning, and checks where it ends up. A test hands a framing target to the camera manager or
 * calls the orbit directly, advances simulated time in frames of 25 ms, and then reads the orbit's
 * fields or the camera's transform. Most tests call settle first, because a flight still under way
 * would move the values they compare. Rotation is kept as yaw in x and pitch in y, in degrees.
 */
#include "ViewerRig.h"
#include "app/viewer/IsolationObject.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"

using namespace viewertest;
using engine::Vec2;
using engine::Vec3;

namespace {

class CameraOrbitTest : public ViewerTest {
protected:
    // A framing target on a node of its own, like a component of a model.
    app::IsolationObject* framing(float distance, Vec2 xy, Vec3 centre, float scale = 1.0f) {
        auto* n = engine::Node::create("Part");
        auto* it = n->addComponent<app::IsolationObject>();
        it->orbitDistance = distance;
        it->orbitXY = xy;
        it->orbitCenter = centre;
        it->orbitScale = scale;
        return it;
    }
};

} // namespace

// Yaw is wrapped by whole turns, so 720.5 becomes 0.5, while exactly 360 stays 360. Pitch is first
// brought into the signed half-turn range and then limited to 85 either way: 350 means -10 and
// passes, 200 means -160 and stops at -85. Limiting the raw 350 would give 85, the wrong side.
TEST_F(CameraOrbitTest, ClampRotWrapsYawAndLimitsPitch) {
    struct Case {
        Vec3 in;
        Vec3 out;
    } cases[] = {
        {{370.0f, 0.0f, 5.0f}, {10.0f, 0.0f, 5.0f}},  {{-30.0f, 10.0f, 0.0f}, {330.0f, 10.0f, 0.0f}},
        {{720.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}},   {{360.0f, 0.0f, 0.0f}, {360.0f, 0.0f, 0.0f}},
        {{0.0f, 100.0f, 0.0f}, {0.0f, 85.0f, 0.0f}},  {{0.0f, -100.0f, 0.0f}, {0.0f, -85.0f, 0.0f}},
        {{0.0f, 350.0f, 0.0f}, {0.0f, -10.0f, 0.0f}}, {{0.0f, 200.0f, 0.0f}, {0.0f, -85.0f, 0.0f}},
        {{0.0f, -200.0f, 0.0f}, {0.0f, 85.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const Vec3 r = orbit->ClampRot(c.in);
        EXPECT_NEAR(r.x, c.out.x, 1e-4f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(r.y, c.out.y, 1e-4f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(r.z, c.out.z, 1e-4f);
    }
}

TEST_F(CameraOrbitTest, PitchGesturePastTheLimitStopsThereAndYawWraps) {
    settle();
    // The angles must be in place before StartManualOrbit, which takes them as the gesture's
    // start. The first step then asks for pitch 70 + 50 = 120, cut to 85, and yaw 350 + 25 = 375,
    // wrapped to 15.
    orbit->rot = {350.0f, 70.0f, 0.0f};
    orbit->StartManualOrbit();
    // Down by a quarter of the screen height: pitch + 50 degrees; right by an eighth: yaw + 25 degrees.
    orbit->ManualOrbit({500.0f, 400.0f}, {600.0f, 200.0f});
    frames(1);
    EXPECT_NEAR(orbit->rot.y, 85.0f, 1e-4f);
    EXPECT_NEAR(orbit->rot.x, 15.0f, 1e-3f);
    // The camera's Euler angles have the axes the other way round from rot: x is the pitch and y
    // the yaw.
    const Vec3 e = camera->transform().eulerAngles();
    EXPECT_NEAR(e.x, 85.0f, 1e-2f);
    EXPECT_NEAR(e.y, 15.0f, 1e-2f);
    // Back up past the start: the gesture counts from its start angles, not from the clamped ones.
    orbit->ManualOrbit({500.0f, 400.0f}, {500.0f, 440.0f});
    // The pointer is now 40 of 800 pixels above its start, which is 10 degrees, so the pitch is 70
    // - 10 = 60. Counting from the limited 85 would give 75.
    frames(1);
    EXPECT_NEAR(orbit->rot.y, 60.0f, 1e-3f);
}

TEST_F(CameraOrbitTest, FramingTransitionFollowsSmootherstepFromWhereTheCameraIs) {
    settle();
    const float from = orbit->distance;
    auto* it = framing(1.5f, {215.0f, 18.0f}, {0.0f, 0.4f, 0.0f});
    cameras->SetIsolationToggle(it);
    // The first step ran at once: 25 ms of 0.5 s.
    EXPECT_NEAR(orbit->lerpTimer, 0.05f, 1e-5f);
    frames(4); // lerpTimer 0.25, smootherstep 0.103515625
    const float e = 0.103515625f;
    EXPECT_NEAR(orbit->distance, from + (1.5f - from) * e, 1e-4f) << "no flight in from close up";
    EXPECT_NEAR(orbit->center.y, 0.4f * e, 1e-4f);
    int stopped = 0;
    auto token = orbit->OnStoppedLerping.add([&] { ++stopped; });
    // Fifteen frames of 0.05 take the timer from 0.25 to 1. The flight is over then, but its event
    // is raised in the following frame, and just once.
    frames(15); // lerpTimer reaches 1 in this frame
    EXPECT_FALSE(orbit->IsLerping());
    EXPECT_EQ(stopped, 0);
    frames(1);
    EXPECT_EQ(stopped, 1);
    frames(5);
    EXPECT_EQ(stopped, 1);
    EXPECT_NEAR(orbit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(orbit->rot.x, 215.0f, 1e-3f);
    EXPECT_NEAR(orbit->rot.y, 18.0f, 1e-3f);
    EXPECT_NEAR(cameraDistance(), 1.5f, 1e-3f);
    EXPECT_EQ(orbit->currentIt.get(), it);
    // The listener refers to a local counter, so it is taken off before that counter goes out of
    // scope.
    orbit->OnStoppedLerping.remove(token);
}

TEST_F(CameraOrbitTest, ArAndBackFramesAgainFromWhereTheCameraWas) {
    auto* it = framing(3.0f, {40.0f, 20.0f}, {0.0f, 0.0f, 0.0f});
    cameras->SetIsolationToggle(it);
    settle();
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    EXPECT_FALSE(camera->node().activeSelf());
    frames(3);
    int stopped = 0;
    auto token = orbit->OnStoppedLerping.add([&] { ++stopped; });
    cameras->ToggleCameraSettings(app::CameraMode::orbit, true);
    EXPECT_TRUE(camera->node().activeSelf());
    EXPECT_TRUE(orbit->IsLerping());
    EXPECT_NEAR(orbit->startDistance, 3.0f, 1e-5f);
    seconds(0.5f);
    frames(2);
    EXPECT_EQ(stopped, 1);
    EXPECT_NEAR(orbit->distance, 3.0f, 1e-4f);
    EXPECT_NEAR(orbit->rot.x, 40.0f, 1e-3f);
    orbit->OnStoppedLerping.remove(token);
}

TEST_F(CameraOrbitTest, PhoneLayoutDoublesFramingDistanceAndTheDefaultFraming) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        surroundings->phone = phone;
        auto* it = framing(1.0f, {90.0f, 10.0f}, {0.0f, 0.3f, 0.0f}, 1.5f);
        cameras->SetIsolationToggle(it);
        settle();
        // On the phone the target's 1.0 becomes 2.0, and leaving the target doubles the current
        // distance to 4.0; on the tablet both stay 1.0.
        const float framed = phone ? 2.0f : 1.0f;
        EXPECT_NEAR(orbit->distance, framed, 1e-4f);
        EXPECT_NEAR(zoom->scale3D, 1.5f, 1e-4f);
        // Toggling the component off: pitch 30, centre at the pivot, scale 1, the current distance (doubled
        // again on the phone).
        cameras->SetIsolationToggle(nullptr);
        settle();
        EXPECT_NEAR(orbit->distance, phone ? framed * 2.0f : framed, 1e-4f);
        EXPECT_NEAR(orbit->rot.y, 30.0f, 1e-3f);
        EXPECT_NEAR(orbit->rot.x, 90.0f, 1e-2f);
        EXPECT_NEAR(glm::length(orbit->center), 0.0f, 1e-5f);
        EXPECT_NEAR(zoom->scale3D, 1.0f, 1e-5f);
        EXPECT_EQ(orbit->currentIt.get(), it);
    }
}

TEST_F(CameraOrbitTest, ZoomScaleDividesTheCameraDistance) {
    settle();
    const float d = orbit->distance;
    zoom->setActiveScale(4.0f);
    frames(1);
    EXPECT_NEAR(cameraDistance(), d / 4.0f, 1e-3f);
}

TEST_F(CameraOrbitTest, ViewerIdleReturnsToTheLastFramingAndSpins) {
    auto* it = framing(2.5f, {100.0f, 20.0f}, {0.0f, 0.0f, 0.0f});
    cameras->SetIsolationToggle(it);
    settle();
    cameras->SetIsolationToggle(nullptr);
    settle();
    orbit->rot.x = 300.0f;
    goIdle();
    EXPECT_TRUE(orbit->idle);
    settle();
    // The target was switched off earlier, yet idling flies back to its yaw of 100, since
    // currentIt still holds it. One second of spinning at 10 degrees per second then gives 110.
    EXPECT_NEAR(orbit->rot.x, 100.0f, 1e-2f);
    seconds(1.0f);
    EXPECT_NEAR(orbit->rot.x, 110.0f, 1e-2f);
    input->SetIdleMode(false); // the idle ends
    frames(4);
    EXPECT_NEAR(orbit->rot.x, 110.0f, 1e-2f);
}

TEST_F(CameraOrbitTest, NewModelSpinsUntilTheFirstGestureStep) {
    settle();
    models->ShowSatellite(nullptr); // announces the current model (none) again
    settle();
    const float yaw = orbit->rot.x;
    frames(8); // 0.2 s at 10 degrees per second
    EXPECT_NEAR(orbit->rot.x, yaw + 2.0f, 1e-2f);
    // Start and current position are equal, so nothing turns, but the step still counts as input:
    // it ends the spin and the listener waiting for it is gone.
    input->ApplyOrbit({10.0f, 10.0f}, {10.0f, 10.0f});
    EXPECT_FALSE(orbit->idle);
    EXPECT_TRUE(input->OnInput.empty());
}

TEST_F(CameraOrbitTest, ParkedCameraStandsStillAndIgnoresGestures) {
    settle();
    orbit->AllowOrbit(false);
    const auto parked = [&] {
        EXPECT_NEAR(glm::length(camera->transform().position() - Vec3(0.0f, 0.1f, -2.0f)), 0.0f, 1e-5f);
        EXPECT_TRUE(engine::math::approxEqual(camera->transform().rotation(), engine::Quat(1, 0, 0, 0)));
    };
    parked();
    // The pointer is placed before the button goes down, and a frame passes before it moves, so
    // this is a real drag of 200 by 100 pixels.
    engine::Input::mouseMove({500.0f, 400.0f});
    engine::Input::mouseButton(engine::mouse::PRIMARY, true);
    frames(1);
    engine::Input::mouseMove({700.0f, 300.0f});
    frames(2);
    parked();
}

TEST_F(CameraOrbitTest, PanMovesTheCentreAgainstTheCameraAxes) {
    settle();
    zoom->setActiveScale(2.0f);
    frames(1);
    const Vec3 right = camera->transform().right();
    const Vec3 up = camera->transform().up();
    orbit->StartManualPan();
    const Vec3 c0 = orbit->center;
    orbit->ManualPan({100.0f, 100.0f}, {300.0f, 20.0f}); // (+0.25 H, -0.1 H)
    // The pointer moves by fractions of the screen height, times 100, divided by the zoom scale of
    // 2: the centre goes 12.5 against the right axis and 5 along the up axis.
    const Vec3 expected = c0 - right * 0.25f * 100.0f / 2.0f - up * (-0.1f) * 100.0f / 2.0f;
    EXPECT_NEAR(glm::length(orbit->center - expected), 0.0f, 1e-4f);
}
