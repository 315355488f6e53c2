#include "app/scenes/SceneViewer.h"

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

namespace {

// The viewer's nodes as the main scene gets them, beside the services they use.
class SceneViewerTest : public ::testing::Test {
protected:
    engine::Application app;
    engine::Scene* scene = nullptr;

    SceneViewerTest() {
        engine::Screen::setSize(800, 600);
        app.add<engine::InputSystem>();
        app.add<engine::ui::UISystem>();
        scene = app.scenes().createScene("Main");
        engine::Node* services = scene->createRoot("Services");
        services->addComponent<app::AssetBundleAPI>();
        services->addComponent<app::DataHandler>();
        app::addViewerNodes(*scene);
        app.runFrame();
    }
    ~SceneViewerTest() override { app.scenes().unloadAll(); }
};

} // namespace

// The simulation's components on a model meet the viewer directly: the satellite flip frames the orbit
// camera, resets the zoom and waits in AR for the camera to settle in the 3D view.
TEST_F(SceneViewerTest, TheSimulationFramesThroughTheViewer) {
    // The start-up framing settles first.
    app.runFrames(40);
    auto* cameras = app::CameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    auto* orbit = cameras->OrbitCam();
    ASSERT_NE(orbit, nullptr);

    engine::Node* model = engine::Node::create("Antenna");
    auto* it = model->addComponent<app::IsolationObject>();
    it->orbitDistance = 3.5f;
    it->orbitCenter = {0.0f, 0.6f, 0.0f};
    auto* flip = model->addComponent<app::FlipToSatellite>();
    flip->satelliteDistance = 7.0f;

    app::PinchScaleManager::Instance()->setActiveScale(4.0f);
    flip->Flip();
    EXPECT_NEAR(orbit->distance, 7.0f, 0.0f);
    EXPECT_NEAR(orbit->center.y, 0.0f, 0.0f);
    EXPECT_NEAR(app::PinchScaleManager::Instance()->ActiveScale(), 1.0f, 0.0f);
    flip->Flip();
    EXPECT_NEAR(orbit->distance, 3.5f, 0.0f);
    EXPECT_NEAR(orbit->center.y, 0.6f, 0.0f);

    // In AR the flip waits until the camera has flown back and settled in the 3D view.
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    EXPECT_FALSE(app::CameraManager::OrbitViewShown());
    flip->Flip();
    EXPECT_FALSE(flip->flipped);
    cameras->ToggleCameraSettings(app::CameraMode::orbit, true);
    EXPECT_TRUE(app::CameraManager::OrbitViewShown());
    app.runFrames(40);
    EXPECT_TRUE(flip->flipped);
    EXPECT_NEAR(orbit->distance, 7.0f, 0.0f);
}
