/*
 * Checks how touches and mouse clicks place, turn, move and zoom the model in AR, and what
 * returning to 3D puts back. A test sets up the simulated device and planes, posts pointer input,
 * lets frames run, and then compares the model's position with floorPoint, which works out the
 * floor hit by plain geometry instead of asking the code under test. The fixture shows a model
 * before AR starts, so there is something to place. Input is posted first and judged after a
 * frame, and a gesture ends with a lift so that the next one counts as new.
 */
#include "ARRig.h"
#include "app/ar/FloatingObject.h"
#include "app/simulation/LookAt.h"
#include "app/viewer/CameraOrbit.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/geometric.hpp>

using namespace artest;
using engine::Input;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// The fixture stays in the 3D view. Tests enter AR themselves, which lets them change the tracking
// delay or plane detection, or put a finger down, beforehand.
class ARPlacementTest : public ARTest {
protected:
    // Borrowed, not owned. It still points to the first copy after a test calls showModel again.
    engine::Node* model = nullptr;

    // The assertion needs a void function, which a constructor is not. A fatal failure here also
    // makes GoogleTest skip the test body, so the tests can use model without a null check.
    void SetUp() override {
        model = showModel();
        ASSERT_NE(model, nullptr);
    }

    // The model's turn about the vertical axis, in degrees.
    [[nodiscard]] float yaw() const {
        // Turns +z with the model and reads its heading in the xz plane: +z gives 0 degrees, +x
        // gives atan2(1, 0) = 90. The angle jumps at 180, so a difference of two yaws has to be
        // wrapped.
        const Vec3 f = model->transform.rotation() * Vec3(0.0f, 0.0f, 1.0f);
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Compares by distance, so an error in height counts as much as one along the floor. The limit
    // is a tenth of a millimetre.
    void expectAt(Vec3 expected, const char* what) {
        EXPECT_NEAR(glm::length(models->ActiveModelPosition() - expected), 0.0f, 1e-4f) << what;
    }
    // Screen pixel of a rectangle's centre on the overlay canvas.
    static Vec2 centreOf(const engine::ui::RectTransform& rect) {
        // Corners 0 and 2 are diagonal, so their mean is the middle: (100, 40) and (180, 80) give
        // (140, 60).
        const auto c = rect.worldCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
};

TEST_F(ARPlacementTest, TheFirstTouchPlacesWhereItMeetsTheFloorAndTheDragTurns) {
    enterARWithFloor();
    EXPECT_FALSE(model->activeSelf()) << "hidden until placed";
    const Vec2 at{320.0f, 260.0f};
    const auto floor = floorPoint(at);
    // Dereferencing an empty optional would be undefined, so the test ends here if the ray misses
    // the floor.
    ASSERT_TRUE(floor.has_value());
    // Read while the model is still hidden, to show that placing it keeps the turn it already had.
    const float before = yaw();

    Input::touchDown(1, at);
    frames(1);
    EXPECT_TRUE(model->activeInHierarchy());
    EXPECT_TRUE(models->userPlacedModelInAR());
    expectAt(*floor, "under the finger");
    EXPECT_NEAR(model->transform.localScale().x, 1.0f, 0.0f);
    EXPECT_NEAR(yaw(), before, 1e-4f) << "the first frame of a touch never turns";

    // 40 pixels right: -10 degrees per pixel and second of a 1/40 s frame.
    Input::touchMove(1, at + Vec2(40.0f, 0.0f));
    frames(1);
    // The turn is -10 * 40 * 0.025 = -10 degrees, so adding 10 leaves zero. The remainder handles
    // the jump at 180: from -175 to 175 the sum is 350 + 10 = 360, which folds to 0.
    EXPECT_NEAR(std::remainder(yaw() - before + 10.0f, 360.0f), 0.0f, 1e-3f);
    expectAt(*floor, "one finger turns and does not move");
    Input::touchUp(1, at + Vec2(40.0f, 0.0f));
    frames(1);
    EXPECT_EQ(heard.back(), "placed");
}

// The table top is a horizontal plane as well, and extended to infinity it lies across the whole room at
// 0.74 m: a tap must still put the model on the floor.
TEST_F(ARPlacementTest, ATableTopFoundLaterDoesNotLiftTheModelOffTheFloor) {
    enterARWithFloor();
    ASSERT_TRUE(runUntil([&] { return ar->simulatedPlanes().roomPlane("table").has_value(); }));
    frames(1);
    // Both planes must be known before the tap, or the test would pass without a table to confuse
    // the placement.
    ASSERT_EQ(manager->arPlanes().size(), 2u);
    const Vec2 at{700.0f, 280.0f};
    tap(at);
    // A ray from 1.4 m up crosses the table's height after 0.66 / 1.4, or 47 percent, of its way
    // to the floor. Hitting the wrong plane would therefore miss this point by far more than the
    // tolerance.
    expectAt(*floorPoint(at), "on the floor");
    assistant->ResetModelPosition();
    expectAt(*floorPoint(centre()), "re-centred on the floor");
}

// The touch that switched to AR, or any touch that went down while touches were not taken, places
// nothing for as long as it lasts; the next one does.
TEST_F(ARPlacementTest, ATouchFromBeforeInputWasAllowedPlacesNothing) {
    // Without a tracking delay the floor can be found while input is still held back, which is the
    // moment this test needs.
    ar->trackingDelay = 0.0f;
    ar->simulatedPlanes().automaticDetection = false;
    Input::touchDown(1, centre());
    // Switches directly instead of through enterAR, which would run out the input delay before the
    // checks below.
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    ASSERT_TRUE(
        ar->simulatedPlanes().add({0, 1}, engine::PlaneAlignment::HorizontalUp, {0, 0, 2}, {3, 3}).ok());
    frames(2);
    ASSERT_TRUE(models->arPlaneFound()) << "the floor is known within the input delay";
    EXPECT_FALSE(models->AllowInput);
    seconds(0.5f);
    // Moving the old finger after the wait shows that a later move of the same touch does not
    // count as a fresh one.
    Input::touchMove(1, centre() + Vec2(5.0f, 0.0f));
    frames(2);
    EXPECT_FALSE(models->userPlacedModelInAR());
    Input::touchUp(1, centre());
    frames(1);
    tap(centre());
    EXPECT_TRUE(models->userPlacedModelInAR());
}

TEST_F(ARPlacementTest, TouchesThatMissTheFloorPlaceNothingAndKeepTheHint) {
    enterAR();
    tap(centre()); // no floor yet
    EXPECT_FALSE(models->userPlacedModelInAR());
    ASSERT_TRUE(runUntil([&] { return models->arPlaneFound(); }));
    // Looking up at the ceiling: every ray from the centre goes above the horizon.
    ar->device.set({0.0f, 1.4f, 0.0f}, 0.0f, -40.0f);
    // floorPoint casts from the AR camera, so a frame runs between turning the device and asking
    // for the ray.
    frames(1);
    ASSERT_FALSE(floorPoint(centre()).has_value());
    tap(centre());
    EXPECT_FALSE(models->userPlacedModelInAR());
    EXPECT_FALSE(model->activeSelf());
    // The hint to place the model stays up, and the scale display that belongs to a placed model
    // stays away.
    EXPECT_TRUE(status->placeModel->node().activeSelf());
    EXPECT_FALSE(status->scaleViewer->node().activeSelf());
}

TEST_F(ARPlacementTest, TwoFingersKeepTheModelUnderTheFirstWhileThePinchZooms) {
    enterARWithFloor();
    tap(centre());
    ASSERT_TRUE(models->userPlacedModelInAR());
    const Vec2 a0{420.0f, 300.0f};
    const Vec2 b0{580.0f, 300.0f};
    Input::touchDown(1, a0);
    Input::touchDown(2, b0);
    frames(1);
    // Two fingers move the model from the screen centre in their very first frame, before either
    // has travelled.
    expectAt(*floorPoint(a0), "frame 0");
    for (int k = 1; k <= 6; ++k) {
        // The fingers start 160 pixels apart and gain 55 per step, so the ratio is 215 / 160 =
        // 1.34 at k = 1 and 490 / 160 = 3.06 at k = 6, unless maxAR caps it. Both also shift by
        // -12 in y, so the pinch moves the model while it zooms.
        const Vec2 a = a0 + Vec2(-30.0f * k, -12.0f * k);
        const Vec2 b = b0 + Vec2(25.0f * k, -12.0f * k);
        Input::touchMove(1, a);
        Input::touchMove(2, b);
        frames(1);
        SCOPED_TRACE(k);
        expectAt(*floorPoint(a), "under the first finger");
        const float expected = std::min(glm::length(b - a) / glm::length(b0 - a0), zoom->maxAR);
        EXPECT_NEAR(zoom->scaleAR, expected, 1e-4f);
        EXPECT_NEAR(model->transform.lossyScale().x, expected, 1e-4f) << "the model grows where it stands";
    }
    Input::touchUp(1, a0);
    Input::touchUp(2, b0);
    frames(1);
}

TEST_F(ARPlacementTest, PinchLimitsHoldForAnyFingerPaths) {
    struct Path {
        const char* name;
        Vec2 a0, b0, a1, b1;
    };
    // The paths aim at the extremes of the distance ratio: 20 to about 1281 pixels is a factor of
    // 64, and 800 to 2 is 0.0025. The third starts at distance zero, where a plain ratio would
    // divide by zero; the fourth passes through zero at its middle step, and the last ends there.
    const Path paths[] = {
        {"apart far", {490, 400}, {510, 400}, {0, 0}, {1000, 800}},
        {"together", {100, 400}, {900, 400}, {499, 400}, {501, 400}},
        {"both on one pixel from the start", {500, 300}, {500, 300}, {300, 300}, {700, 300}},
        {"crossing", {300, 300}, {700, 300}, {700, 300}, {300, 300}},
        {"onto one pixel", {300, 300}, {700, 300}, {500, 300}, {500, 300}},
    };
    enterARWithFloor();
    tap(centre());
    for (const Path& p : paths) {
        // Nothing is reset between paths, so the limits must also hold from whatever scale the
        // previous path left.
        SCOPED_TRACE(p.name);
        Input::touchDown(1, p.a0);
        Input::touchDown(2, p.b0);
        frames(1);
        for (int i = 1; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            Input::touchMove(1, glm::mix(p.a0, p.a1, t));
            Input::touchMove(2, glm::mix(p.b0, p.b1, t));
            frames(1);
            ASSERT_TRUE(std::isfinite(zoom->scaleAR));
            EXPECT_GE(zoom->scaleAR, zoom->minAR);
            EXPECT_LE(zoom->scaleAR, zoom->maxAR);
            EXPECT_TRUE(std::isfinite(models->ActiveModelPosition().x));
        }
        Input::touchUp(1, p.a1);
        Input::touchUp(2, p.b1);
        frames(1);
    }
}

TEST_F(ARPlacementTest, ResetPutsTheModelUnderTheCentreUnlessTheCentreSeesNoFloor) {
    enterARWithFloor();
    // Placed away from the centre, so that the reset has a visible distance to cover.
    tap({300.0f, 200.0f});
    ASSERT_TRUE(models->userPlacedModelInAR());
    assistant->ResetModelPosition();
    expectAt(*floorPoint(centre()), "re-centred");

    // A negative pitch looks up, so the centre ray has no floor to hit and the reset has no
    // target.
    ar->device.set({0.5f, 1.4f, 0.5f}, 20.0f, -30.0f);
    frames(1);
    const Vec3 before = models->ActiveModelPosition();
    assistant->ResetModelPosition();
    expectAt(before, "pointing at the sky, the model stays");
}

TEST_F(ARPlacementTest, TheIndicatorShowsOnlyWhileAFloorWaitsForTheModel) {
    app::FloatingObject* indicator = assistant->arAssistent;
    ASSERT_NE(indicator, nullptr);
    frames(2);
    EXPECT_FALSE(indicator->isON()) << "3D view";
    enterAR();
    // Being in AR is not enough: the indicator also needs a floor, and detection has not delivered
    // one by the end of the input delay.
    EXPECT_FALSE(indicator->isON()) << "no floor yet";
    ASSERT_TRUE(runUntil([&] { return indicator->isON(); }));
    EXPECT_NEAR(glm::length(indicator->node().transform.position() - *floorPoint(centre())), 0.0f, 1e-4f);
    const auto* arrowTurns = indicator->Arrow->node().getComponent<app::LookAt>();
    EXPECT_TRUE(arrowTurns->followTarget) << "the arrow turns to face the camera while shown";
    tap({400.0f, 300.0f});
    EXPECT_FALSE(indicator->isON()) << "placed";
    EXPECT_FALSE(arrowTurns->followTarget);
    leaveAR();
    EXPECT_FALSE(indicator->isON());
}

TEST_F(ARPlacementTest, TouchesOnTheControlsOrUnderTheModalViewPlaceNothing) {
    enterARWithFloor();
    // The reset button is greyed out before placement, but a tap on it is still a tap on the controls.
    const Vec2 button = centreOf(*status->resetPositionBtn->node().getComponent<engine::ui::RectTransform>());
    // Without floor behind the button the tap would place nothing anyway, and the check below
    // would prove nothing.
    ASSERT_TRUE(floorPoint(button).has_value()) << "the floor lies behind the button";
    tap(button);
    EXPECT_FALSE(models->userPlacedModelInAR());

    models->AllowInput = false; // the product modal view is open
    tap(centre());
    EXPECT_FALSE(models->userPlacedModelInAR());
    models->AllowInput = true;
    tap(centre());
    EXPECT_TRUE(models->userPlacedModelInAR());
}

TEST_F(ARPlacementTest, LosingTheFloorHidesThePlacedModelWhereItStands) {
    ar->simulatedPlanes().automaticDetection = false;
    enterAR();
    ASSERT_TRUE(runUntil([&] { return ar->tracking(); }));
    ASSERT_TRUE(
        ar->simulatedPlanes().add({0, 1}, engine::PlaneAlignment::HorizontalUp, {0, 0, 2}, {3, 3}).ok());
    frames(1);
    tap({450.0f, 350.0f});
    const Vec3 placed = models->ActiveModelPosition();
    ASSERT_TRUE(model->activeSelf());
    ASSERT_TRUE(ar->simulatedPlanes().removeAll().ok());
    frames(2);
    EXPECT_FALSE(model->activeSelf());
    expectAt(placed, "the model stays where it was");
    // Looks at the last two events together, so the order in which the lost plane and the lost
    // placement are reported does not matter.
    EXPECT_EQ(std::count(heard.end() - 2, heard.end(), "unplaced"), 1);

    // A new floor: one finger only turns the hidden model; the next two-finger move shows it again.
    ASSERT_TRUE(
        ar->simulatedPlanes().add({0, 2}, engine::PlaneAlignment::HorizontalUp, {0, 0, 2}, {3, 3}).ok());
    frames(1);
    tap(centre());
    EXPECT_FALSE(model->activeSelf());
    Input::touchDown(1, centre());
    Input::touchDown(2, centre() + Vec2(100.0f, 0.0f));
    frames(1);
    EXPECT_TRUE(model->activeSelf());
    expectAt(*floorPoint(centre()), "moved under the first finger");
    Input::touchUp(1, centre());
    Input::touchUp(2, centre());
    frames(1);
}

TEST_F(ARPlacementTest, BackTo3DRestoresTheOrbitView) {
    // Taken before AR starts, as the values that leaving AR has to bring back.
    const Quat rotation = model->transform.localRotation();
    const Vec3 scale = model->transform.localScale();
    engine::Node* zoomNode = model->parent();
    enterARWithFloor();
    EXPECT_FALSE(cameras->orbitCamera->node().activeSelf());
    EXPECT_TRUE(manager->GetARCamera()->node().activeSelf());
    EXPECT_EQ(cameras->activeCamera(), manager->GetARCamera());
    // The first position places the model, and the moves of 60 and 30 pixels turn it by 15 and 7.5
    // degrees. Together with the new scale below, this gives the return to 3D something to undo.
    drag(1, {centre(), centre() + Vec2(60.0f, 0.0f), centre() + Vec2(90.0f, 0.0f)});
    zoom->setActiveScale(2.5f);
    // In AR the model's parent is what stands away from the origin, so its return to zero is
    // checked separately below.
    ASSERT_GT(glm::length(zoomNode->transform.position()), 1.0f);

    leaveAR();
    EXPECT_TRUE(cameras->IsInOrbitMode());
    EXPECT_TRUE(cameras->orbitCamera->node().activeSelf());
    EXPECT_FALSE(manager->GetARCamera()->node().activeSelf());
    EXPECT_FALSE(ar->sessionRunning());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_NEAR(glm::length(model->transform.position()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(zoomNode->transform.position()), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(model->transform.localRotation(), rotation)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(model->transform.localScale() - scale), 0.0f, 1e-6f);
    EXPECT_NEAR(zoomNode->transform.localScale().x, zoom->scale3D, 1e-6f);
    // leaveAR runs a single frame, so the flight is caught while still under way.
    EXPECT_LT(cameras->OrbitCam()->lerpTimer, 1.0f) << "the orbit camera flies back to its framing";
}

// Another model arriving in AR (the satellite view's path) stands where the last one stood; back in 3D
// everything is where the 3D view keeps it.
TEST_F(ARPlacementTest, AModelArrivingInARLeavesThe3DViewAsItWas) {
    enterARWithFloor();
    tap({420.0f, 330.0f});
    // Taken while the first model is the one shown; the same parent is checked after the second
    // has replaced it.
    engine::Node* zoomNode = model->parent();
    ASSERT_GT(glm::length(zoomNode->transform.position()), 1.0f);
    engine::Node* next = showModel();
    ASSERT_NE(next, model);
    EXPECT_EQ(models->activeModel(), next);
    leaveAR();
    EXPECT_NEAR(glm::length(zoomNode->transform.position()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(next->transform.position()), 0.0f, 1e-5f);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(ARPlacementTest, TheMouseStandsInForFingersOnTheDesktop) {
    enterARWithFloor();
    // Holds the button down for one frame, so the press and the release are seen in separate
    // frames.
    auto click = [&](int button, Vec2 at) {
        Input::mouseMove(at);
        Input::mouseButton(button, true);
        frames(1);
        Input::mouseButton(button, false);
        frames(1);
    };
    click(engine::mouse::PRIMARY, {600.0f, 280.0f});
    expectAt(*floorPoint({600.0f, 280.0f}), "a click places");
    // A plain touch no longer moves a placed model, so the middle button plays the part of the
    // two-finger move.
    click(engine::mouse::MIDDLE, {350.0f, 330.0f});
    expectAt(*floorPoint({350.0f, 330.0f}), "the middle button moves");
}

} // namespace
