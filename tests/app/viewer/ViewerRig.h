#pragma once

// The viewer as the main scene has it, built in code: orbit pivot and camera, camera manager, model parent
// with the zoom scale, placeholder picture, model manager, gesture input, and the record store and archive
// loader they use. Frames are 25 ms long on a 1000 x 800 screen, so 0.5 s is 20 frames.

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/scenes/MainSurroundings.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace viewertest {

// The main scene's surroundings (the slide panel), with the answers of the screens that are still to come
// set by the test: a side menu, another screen, the phone layout, the product view's 3D switch, an AR camera.
class TestSurroundings : public app::MainSurroundings {
public:
    bool sideMenuOpen = false;
    bool productScreen = true;
    bool phone = false;
    int orbitViewSelections = 0;
    engine::Camera* ar = nullptr;

    [[nodiscard]] bool viewerCovered() const override {
        return MainSurroundings::viewerCovered() || sideMenuOpen || !productScreen;
    }
    [[nodiscard]] bool productScreenShown() const override { return productScreen; }
    [[nodiscard]] bool mobileLayout() const override { return phone; }
    void selectOrbitView() override { ++orbitViewSelections; }
    [[nodiscard]] engine::Camera* arCamera() const override { return ar; }

    // The product view's background and its component switch, the hub's screen slide, a docked panel.
    app::BackgroundColor background = app::BackgroundColor::Grey;
    engine::Signal<app::BackgroundColor> backgroundChanges;
    int componentViewOffs = 0;
    engine::Signal<bool> minimizing;
    float minimizedShare = 0.25f;
    float slideSeconds = 0.5f;
    float panelShare = 0.0f;

    [[nodiscard]] app::BackgroundColor backgroundColor() const override { return background; }
    [[nodiscard]] engine::Sink<app::BackgroundColor>* backgroundColorChanges() override {
        return &backgroundChanges;
    }
    void componentViewOff() override { ++componentViewOffs; }
    [[nodiscard]] engine::Sink<bool>* screenMinimizing() override { return &minimizing; }
    [[nodiscard]] float minimizedScreenShare() const override { return minimizedShare; }
    [[nodiscard]] float screenSlideSeconds() const override { return slideSeconds; }
    [[nodiscard]] float dockedPanelShare() const override { return panelShare; }
};

inline constexpr float FRAME = 0.025f;
inline constexpr int SCREEN_W = 1000;
inline constexpr int SCREEN_H = 800;

class ViewerTest : public ::testing::Test {
protected:
    ViewerTest();
    ~ViewerTest() override;

    engine::Application app;
    std::filesystem::path dataDir;
    TestSurroundings* surroundings = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node* pivot = nullptr;
    engine::Camera* camera = nullptr;
    app::CameraOrbit* orbit = nullptr;
    app::CameraManager* cameras = nullptr;
    app::PinchScaleManager* zoom = nullptr;
    app::InputManager* input = nullptr;
    app::ModelManager* models = nullptr;
    app::AssetBundleAPI* loader = nullptr;
    app::DataHandler* data = nullptr;
    engine::Node* placeholder = nullptr;

    void frames(int n) { app.runFrames(n); }
    void seconds(float s) { app.runFrames(static_cast<int>(s / FRAME + 0.5f)); }
    // Runs frames until the orbit camera's transition has ended.
    void settle();
    // Lets the gesture input's idle timer run out at once, so that the viewer goes idle in this frame.
    void goIdle();
    // The camera's distance from the pivot plus centre, as placed.
    [[nodiscard]] float cameraDistance() const;
};

} // namespace viewertest
