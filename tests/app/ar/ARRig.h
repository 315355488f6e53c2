#pragma once

// The main scene's viewer and AR nodes as the app builds them, on the simulated AR session, with a model
// the viewer can show (a one-metre cube standing on its origin). Frames are 1/40 s on a 1000 x 800
// screen; the simulated device starts 1.4 m above the floor at the session's origin, looking 30 degrees
// down along +z.

#include "app/ar/ARManager.h"
#include "app/ar/ARPlacementAssistent.h"
#include "app/ar/ARSatelliteModelManager.h"
#include "app/ar/ARShadowReceiver.h"
#include "app/ar/UIARStatusVisualizer.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/ar/SimulatedArSystem.h"
#include "engine/core/Application.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace artest {

inline constexpr float FRAME = 0.025f;
inline constexpr int SCREEN_W = 1000;
inline constexpr int SCREEN_H = 800;

class ARTest : public ::testing::Test {
protected:
    ARTest();
    ~ARTest() override;

    engine::Application app;
    engine::SimulatedArSystem* ar = nullptr;
    engine::Scene* scene = nullptr;
    app::CameraManager* cameras = nullptr;
    app::ModelManager* modelManager = nullptr;
    app::PinchScaleManager* zoom = nullptr;
    app::ARManager* manager = nullptr;
    app::ARSatelliteModelManager* models = nullptr;
    app::ARPlacementAssistent* assistant = nullptr;
    app::ARShadowReceiver* shadows = nullptr;
    app::UIARStatusVisualizer* status = nullptr;

    void frames(int n) { app.runFrames(n); }
    void seconds(float s) { app.runFrames(static_cast<int>(s / FRAME + 0.5f)); }
    // Runs frames until the condition holds; false after limit frames.
    bool runUntil(const std::function<bool()>& condition, int limit = 400);

    // Shows the test model (a new copy each call) and waits until the viewer has it.
    engine::Node* showModel();
    // Switches to AR and lets the input delay pass.
    void enterAR();
    void leaveAR();
    // Enters AR and waits for the room's floor to become the current plane.
    void enterARWithFloor();
    // Where a ray from the device through the screen point meets the floor (y = 0): the independent
    // prediction of a raycast.
    [[nodiscard]] std::optional<engine::Vec3> floorPoint(engine::Vec2 screen) const;
    // One finger held for a frame at each position, then lifted.
    void drag(int finger, const std::vector<engine::Vec2>& path);
    void tap(engine::Vec2 at);
    [[nodiscard]] engine::Vec2 centre() const { return {SCREEN_W * 0.5f, SCREEN_H * 0.5f}; }

    std::vector<std::string> heard;

private:
    int mModels = 0;
    std::vector<engine::ScopedConnection> mConnections;
};

} // namespace artest
