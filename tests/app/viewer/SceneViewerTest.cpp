#include "app/scenes/SceneViewer.h"

#include "app/content/AssetBundleAPI.h"
#include "app/simulation/SimulationHost.h"
#include "app/startup/DataHandler.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "app/viewer/ViewerHost.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The viewer's nodes as the main scene gets them, beside the services they use.
class SceneViewerTest : public ::testing::Test {
protected:
    engine::Application app;
    engine::Scene* scene = nullptr;

    SceneViewerTest() {
        app::SimulationHost::reset();
        app::ViewerHost::reset();
        engine::Screen::setSize(800, 600);
        engine::Input::install(app);
        scene = app.scenes().createScene("Main");
        engine::Node* services = scene->createRoot("Services");
        services->addComponent<app::AssetBundleAPI>();
        services->addComponent<app::DataHandler>();
        app::addViewerNodes(*scene);
        app.runFrame();
    }
    ~SceneViewerTest() override {
        app.scenes().unloadAll();
        engine::Input::uninstall();
        app::SimulationHost::reset();
    }
};

} // namespace

TEST_F(SceneViewerTest, TheSimulationHearsTheViewerAndFramesThroughIt) {
    std::vector<std::string> heard;
    app::SimulationHost::OnIdle.add([&] { heard.push_back("idle"); });
    app::SimulationHost::OnStopIdle.add([&] { heard.push_back("stop idle"); });
    app::SimulationHost::OnCameraModeUpdate.add([&](bool orbit) { heard.push_back(orbit ? "orbit" : "ar"); });
    app::SimulationHost::OnStoppedLerping.add([&] { heard.push_back("settled"); });
    app::SimulationHost::OnModelChanged.add([&](engine::Node*) { heard.push_back("model"); });

    // The start-up framing settles first.
    app.runFrames(40);
    auto* cameras = app::CameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    EXPECT_FALSE(app::SimulationHost::orbitMode());
    cameras->ToggleCameraSettings(app::CameraMode::orbit, true);
    EXPECT_TRUE(app::SimulationHost::orbitMode());
    app::InputManager::Instance()->OnIdle.raise();
    app::InputManager::Instance()->OnStopIdle.raise();
    app::ModelManager::Instance()->OnModelChanged.raise(nullptr);
    const std::vector<std::string> expected = {"settled", "ar", "orbit", "idle", "stop idle", "model"};
    EXPECT_EQ(heard, expected);

    // The satellite flip writes the camera through the host, and resets the zoom.
    app::PinchScaleManager::Instance()->setActiveScale(4.0f);
    app::SimulationHost::setOrbit(7.0f, {0.0f, 2.0f, 0.0f});
    app::SimulationHost::resetZoomScale();
    auto* orbit = cameras->OrbitCam();
    EXPECT_NEAR(orbit->distance, 7.0f, 0.0f);
    EXPECT_NEAR(orbit->center.y, 2.0f, 0.0f);
    EXPECT_NEAR(app::PinchScaleManager::Instance()->ActiveScale(), 1.0f, 0.0f);

    engine::Node* model = engine::Node::create("Antenna");
    auto* it = model->addComponent<app::IsolationObject>();
    it->orbitDistance = 3.5f;
    it->orbitCenter = {0.0f, 0.6f, 0.0f};
    const app::OrbitFraming framing = app::SimulationHost::antennaFraming(*model);
    EXPECT_NEAR(framing.distance, 3.5f, 0.0f);
    EXPECT_NEAR(framing.center.y, 0.6f, 0.0f);
}
