#pragma once

// A tracking antenna like the demo catalogue's, built in code: a ship rig carrying a pedestal with
// azimuth (Y), cross-level (Z) and elevation (X) joints and a tip, plus the scene's satellite target; and
// the viewer parts the simulation listens to, for the tests that need them.

#include "app/shared/ViewerSurroundings.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/RealIKJoint.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/ShakerRig.h"
#include "engine/core/Application.h"
#include "engine/ik/AimSolver.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace app {
class CameraManager;
class CameraOrbit;
class InputManager;
class ModelManager;
class PinchScaleManager;
} // namespace app

namespace simtest {

struct AntennaOptions {
    bool fineSolver = true;
    float satelliteAzimuth = 160.0f;  // degrees from +z towards +x
    float satelliteElevation = 38.0f; // degrees above the horizon
    float satelliteDistance = 400.0f;
    // Without one, the scene's existing satellite target is used.
    bool ownTarget = true;
    // Azimuth, elevation only (as on a mast-top terminal) when false.
    bool crossLevel = true;
    // Where the pedestal stands on the ship, from the rig's pivot.
    engine::Vec3 mount{0.0f, 0.5f, 0.0f};
    // The joint-angle solver's settings of the demo catalogue's antennas.
    float learningRate = 50.0f;
    float yawThreshold = 5.0f;
    // Adds further components to the detached model before it is placed.
    std::function<void(engine::Node& ship)> decorate;
};

struct AntennaRig {
    engine::Node* satellite = nullptr;
    engine::Node* ship = nullptr;
    engine::Node* pedestal = nullptr;
    engine::Node* joints[3] = {};
    engine::Node* tip = nullptr;
    app::ShakerRig* rig = nullptr;
    app::RealIKBase* ikBase = nullptr;
    app::AimControl* aim = nullptr;
    engine::AimSolver* solver = nullptr;
    engine::ParticleSystem* signal = nullptr;

    explicit AntennaRig(engine::Scene& scene, const AntennaOptions& options = {});

    // Beam error at the tip against the satellite, degrees.
    [[nodiscard]] float beamError() const;
    [[nodiscard]] app::RealIKJoint& joint(int i) const {
        return *ikBase->Joints[static_cast<std::size_t>(i)];
    }
};

// What the screens around the viewer answer, as a test sets it.
class Surroundings : public engine::Behaviour<Surroundings>, public app::ViewerSurroundings {
public:
    bool phone = false;
    int orbitViewSwitches = 0;

    [[nodiscard]] bool mobileLayout() const override { return phone; }
    bool switchToOrbitView() override {
        ++orbitViewSwitches;
        return true;
    }

private:
    void awake() override { app().publish<app::ViewerSurroundings>(*this, engine::Wins::Last); }
};

// The viewer the simulation works in, as the main scene has it: the camera manager with the orbit camera,
// the zoom scale, the model manager with the archive loader it listens to, and the gesture input (idle off
// until goIdle). Built before the simulation's components, which find it when they come to life.
struct ViewerParts {
    explicit ViewerParts(engine::Scene& scene);

    // The model manager announces model as the product model in the scene.
    void modelChanged(engine::Node* model) const;
    // The camera manager switches to the orbit view or to AR.
    void showOrbitView(bool orbit) const;
    // Runs frames until the orbit camera's transition has ended and its settling has been announced.
    void settle(engine::Application& app) const;
    // The gesture input lets the idle timer run out (the attract mode starts) / stops it.
    void goIdle(engine::Application& app) const;
    void stopIdle() const;

    Surroundings* surroundings = nullptr;
    app::CameraManager* cameras = nullptr;
    app::CameraOrbit* orbit = nullptr;
    app::PinchScaleManager* zoom = nullptr;
    app::ModelManager* models = nullptr;
    app::InputManager* input = nullptr;
};

// Application, scene and a clean slate of the simulation's statics for each test.
class SimulationTest : public ::testing::Test {
protected:
    SimulationTest();
    ~SimulationTest() override;

    engine::Application app;
    engine::Scene* scene = nullptr;

    void frames(int n) { app.runFrames(n); }
    // Runs frames until the condition holds; false after limit frames.
    bool runUntil(const std::function<bool()>& condition, int limit);
};

} // namespace simtest
