/*
 * Checks how pinches and the mouse wheel change the zoom in orbit and AR mode. Each mode keeps a
 * scale of its own, and the scale calls act on the one belonging to the current camera mode, so
 * the tests switch the mode first. A pinch is measured against the finger distance given to
 * StartScale, which must therefore come before PinchScale.
 */
#include "ViewerRig.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"

#include <cmath>

using namespace viewertest;
using engine::Vec2;

namespace {
class PinchScaleManagerTest : public ViewerTest {};
} // namespace

TEST_F(PinchScaleManagerTest, PinchStaysWithinTheLimitsOfEachMode) {
    struct Case {
        app::CameraMode mode;
        float spread; // finger distance now / at the start
        float expected;
    } cases[] = {
        {app::CameraMode::orbit, 1.5f, 1.5f},   {app::CameraMode::orbit, 100.0f, 20.0f},
        {app::CameraMode::orbit, 0.01f, 0.25f}, {app::CameraMode::ar, 2.0f, 2.0f},
        {app::CameraMode::ar, 100.0f, 3.0f},    {app::CameraMode::ar, 0.01f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " x" << c.spread);
        cameras->ToggleCameraSettings(c.mode, true);
        zoom->setActiveScale(1.0f);
        zoom->StartScale({400.0f, 400.0f}, {500.0f, 400.0f});
        // The fingers start 100 pixels apart. A spread of 1.5 puts the second at 550, and 150 /
        // 100 times the starting scale of 1 gives 1.5. A spread of 100 stops at 20 in orbit and at
        // 3 in AR.
        zoom->PinchScale({400.0f, 400.0f}, {400.0f + 100.0f * c.spread, 400.0f});
        EXPECT_NEAR(zoom->ActiveScale(), c.expected, 1e-4f);
        if (c.mode == app::CameraMode::ar) {
            // In AR the scale is the size of the model parent.
            EXPECT_NEAR(zoom->transform().localScale().x, c.expected, 1e-4f);
        }
    }
}

TEST_F(PinchScaleManagerTest, EnteringArResetsTheArScaleAndLeavesTheOrbitScale) {
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    zoom->setActiveScale(2.5f);
    cameras->ToggleCameraSettings(app::CameraMode::orbit, true);
    zoom->setActiveScale(7.0f);
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    EXPECT_NEAR(zoom->scaleAR, 1.0f, 0.0f);
    EXPECT_NEAR(zoom->transform().localScale().y, 1.0f, 0.0f);
    EXPECT_NEAR(zoom->scale3D, 7.0f, 0.0f);
}

TEST_F(PinchScaleManagerTest, EachWheelNotchAddsATenthAndIsAnnounced) {
    std::vector<float> announced;
    auto token = zoom->OnScaleUpdate.add([&](float v) { announced.push_back(v); });
    settle(); // the framing transition at start holds the input back
    for (int i = 0; i < 3; ++i) {
        engine::Input::wheel(1.0f);
        frames(1);
    }
    engine::Input::wheel(-2.0f);
    frames(1);
    // Stops the test before the indexing below if a notch went unannounced.
    ASSERT_EQ(announced.size(), 4u);
    EXPECT_NEAR(announced[2], 1.3f, 1e-4f);
    EXPECT_NEAR(announced[3], 1.1f, 1e-4f);
    EXPECT_NEAR(zoom->scale3D, 1.1f, 1e-4f);
    // The handler refers to the local list, so it must be gone before the list is.
    zoom->OnScaleUpdate.remove(token);
}

TEST_F(PinchScaleManagerTest, FingersThatStartOnOnePixelLeaveTheScaleAsItWas) {
    zoom->StartScale({300.0f, 300.0f}, {300.0f, 300.0f});
    // The starting distance is 0, so 100 / 0 would make the scale infinite; it has to stay at 1
    // instead.
    zoom->PinchScale({300.0f, 300.0f}, {400.0f, 300.0f});
    EXPECT_TRUE(std::isfinite(zoom->ActiveScale()));
    EXPECT_NEAR(zoom->ActiveScale(), 1.0f, 0.0f);
}
