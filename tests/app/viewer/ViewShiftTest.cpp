// The camera's view shift: the picture follows the current screen when it slides aside and back, and moves
// aside for a docked panel, without the camera moving.

#include "app/viewer/MoveCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/app/viewer/ViewerRig.h"

using namespace viewertest;

namespace {

class ViewShiftTest : public ViewerTest {
protected:
    app::MoveCamera* shift = nullptr;

    ViewShiftTest() {
        shift = camera->node().addComponent<app::MoveCamera>();
        settle();
    }

    // Where the orbit camera's pivot (the model's middle) stands across the picture, 0 to 1.
    [[nodiscard]] float pivotX() const {
        return camera->worldToViewportPoint(orbit->target->transform.position() + orbit->center).x;
    }
};

} // namespace

TEST_F(ViewShiftTest, AnUnshiftedFrustumIsTheCamerasOwnProjection) {
    const float n = camera->nearClipPlane;
    const float f = camera->farClipPlane;
    const float h = 2.0f * n * std::tan(camera->fieldOfView * 0.5f * engine::math::DEG2RAD);
    const float w = h * camera->aspect();
    const engine::Mat4 own = camera->automaticProjectionMatrix();
    const engine::Mat4 offCentre = app::MoveCamera::PerspectiveOffCenter(-w / 2, w / 2, -h / 2, h / 2, n, f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(offCentre[c][r], own[c][r], 1e-4f) << c << "," << r;
        }
    }
    EXPECT_FALSE(camera->hasProjectionOverride());
}

// The screen slides a quarter of the width aside in half a second: the picture slides with it, eased by
// smoothstep, and comes back the same way; the camera does not move.
TEST_F(ViewShiftTest, MinimiseAndRestoreSlideThePictureWithTheScreen) {
    const engine::Vec3 at = camera->transform().position();
    ASSERT_NEAR(pivotX(), 0.5f, 1e-3f);
    surroundings->minimizing.raise(true);
    std::vector<float> path;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        path.push_back(pivotX() - 0.5f);
    }
    frames(1);
    EXPECT_NEAR(pivotX(), 0.75f, 2e-3f) << "by the minimised share of the width";
    EXPECT_NEAR(shift->offset.x, shift->targetX, 1e-6f);
    // Smoothstep: slow, fast in the middle, slow again.
    EXPECT_LT(path[1] - path[0], path[10] - path[9]);
    EXPECT_LT(path[19] - path[18], path[10] - path[9]);
    EXPECT_NEAR(path[9], 0.25f * 0.5f, 0.02f) << "halfway at half the time";
    EXPECT_EQ(camera->transform().position(), at);

    surroundings->minimizing.raise(false);
    frames(21);
    EXPECT_NEAR(pivotX(), 0.5f, 1e-3f);
    EXPECT_FALSE(camera->hasProjectionOverride()) << "unshifted, the camera's own projection again";
}

TEST_F(ViewShiftTest, ADockedPanelMovesThePictureLeftByHalfWhatItCovers) {
    surroundings->panelShare = 0.3f;
    frames(1);
    EXPECT_NEAR(pivotX(), 0.5f - 0.15f, 2e-3f);
    surroundings->panelShare = 0.0f;
    frames(1);
    EXPECT_NEAR(pivotX(), 0.5f, 1e-3f);
}

// A new screen shape while slid aside: the shift is worked out again and stays in force.
TEST_F(ViewShiftTest, TheShiftFollowsANewScreenShapeAndResetEndsItAtOnce) {
    surroundings->minimizing.raise(true);
    frames(22);
    const float before = shift->targetX;
    engine::Screen::setSize(600, 900);
    shift->OnAspectChanged();
    frames(2);
    EXPECT_NE(shift->targetX, before);
    EXPECT_NEAR(pivotX(), 0.75f, 3e-3f);
    shift->Reset();
    EXPECT_NEAR(pivotX(), 0.5f, 1e-3f);
    EXPECT_EQ(shift->offset.x, 0.0f);
    engine::Screen::setSize(SCREEN_W, SCREEN_H);
}

TEST_F(ViewShiftTest, WhileTheOrbitCameraIsOffTheScreensSlideIsIgnored) {
    camera->node().setActive(false);
    surroundings->minimizing.raise(true);
    camera->node().setActive(true);
    frames(25);
    EXPECT_NEAR(pivotX(), 0.5f, 1e-3f);
    EXPECT_EQ(shift->offset.x, 0.0f);
}
