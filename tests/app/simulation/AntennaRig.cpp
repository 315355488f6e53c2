#include "AntennaRig.h"

#include "app/content/AssetBundleAPI.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace simtest {

using engine::Node;
using engine::Vec3;

AntennaRig::AntennaRig(engine::Scene& scene, const AntennaOptions& options) {
    // The satellite target comes first, as in the main scene.
    if (options.ownTarget) {
        auto sat = Node::createDetached("SatelliteTarget");
        float az = options.satelliteAzimuth * engine::math::DEG2RAD;
        float el = options.satelliteElevation * engine::math::DEG2RAD;
        sat->transform.setLocalPosition(
            Vec3(std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)) *
            options.satelliteDistance);
        sat->addComponent<app::SatelliteTarget>();
        satellite = scene.adoptRoot(std::move(sat));
    } else {
        satellite = app::SatelliteTarget::Target;
    }

    // The model is built detached and then placed, so that every component exists before any awakens.
    auto shipNode = Node::createDetached("Ship");
    Node* s = shipNode.get();
    Node* p = Node::create("Pedestal", s);
    p->transform.setLocalPosition(options.mount);
    Node* a = Node::create("Azimuth", p);
    a->transform.setLocalPosition({0, 0.1f, 0});
    Node* x = options.crossLevel ? Node::create("CrossLevel", a) : nullptr;
    if (x != nullptr) {
        x->transform.setLocalPosition({0, 0.35f, 0});
    }
    Node* e = Node::create("Elevation", x != nullptr ? x : a);
    e->transform.setLocalPosition({0, x != nullptr ? 0.05f : 0.4f, 0});
    Node* t = Node::create("Tip", e);
    t->transform.setLocalPosition({0, 0.05f, 0.3f});

    auto* ps = t->addComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    auto addJoint = [](Node* n, Vec3 axis, bool constrained, float lo, float hi) {
        auto* j = n->addComponent<app::RealIKJoint>();
        j->Axis = axis;
        j->Constrained = constrained;
        j->MinAngle = lo;
        j->MaxAngle = hi;
        return j;
    };
    auto* ja = addJoint(a, {0, 1, 0}, false, -180.0f, 180.0f);
    auto* jx = x != nullptr ? addJoint(x, {0, 0, 1}, true, -30.0f, 30.0f) : nullptr;
    auto* je = addJoint(e, {1, 0, 0}, true, -90.0f, 20.0f);

    rig = s->addComponent<app::ShakerRig>();
    ikBase = p->addComponent<app::RealIKBase>();
    ikBase->Joints =
        jx != nullptr ? std::vector<app::RealIKJoint*>{ja, jx, je} : std::vector<app::RealIKJoint*>{ja, je};
    ikBase->LearningRate = options.learningRate;
    ikBase->YawAngleAcceptanceTreshold = options.yawThreshold;
    if (x == nullptr) {
        // The second joint is the elevation itself, whose frame tilts with the beam: pointing error only.
        ikBase->horizonAnglePenalty = 0.0f;
        ikBase->HorizonAngleAcceptanceTreshold = 180.0f;
    }
    if (options.fineSolver) {
        p->addComponent<engine::AimSolver>();
    }
    aim = p->addComponent<app::AimControl>();
    aim->tip = t;

    if (options.decorate) {
        options.decorate(*s);
    }
    ship = scene.adoptRoot(std::move(shipNode));
    pedestal = p;
    joints[0] = a;
    joints[1] = x != nullptr ? x : e;
    joints[2] = e;
    tip = t;
    solver = p->getComponent<engine::AimSolver>();
    signal = ps;
}

float AntennaRig::beamError() const {
    return engine::math::angle(tip->transform.forward(),
                               satellite->transform.position() - tip->transform.position());
}

ViewerParts::ViewerParts(engine::Scene& scene) {
    engine::Node* viewer = scene.createRoot("Viewer");
    surroundings = viewer->addComponent<Surroundings>();
    viewer->addComponent<app::AssetBundleAPI>();
    engine::Node* modelParent = engine::Node::create("ModelParent", viewer);
    zoom = modelParent->addComponent<app::PinchScaleManager>();
    engine::Node* cameraNode = engine::Node::create("OrbitCamera", viewer);
    auto* camera = cameraNode->addComponent<engine::Camera>();
    orbit = cameraNode->addComponent<app::CameraOrbit>();
    orbit->target = engine::Node::create("OrbitPivot", viewer);
    cameras = viewer->addComponent<app::CameraManager>();
    cameras->orbitCamera = camera;
    models = viewer->addComponent<app::ModelManager>();
    models->modelParent = modelParent;
    input = viewer->addComponent<app::InputManager>();
    input->SetIdleMode(false);
}

void ViewerParts::modelChanged(engine::Node* model) const {
    models->ActiveModel = model;
    models->ShowSatellite(nullptr);
}

void ViewerParts::showOrbitView(bool orbitView) const {
    cameras->ToggleCameraSettings(orbitView ? app::CameraMode::orbit : app::CameraMode::ar, true);
}

void ViewerParts::settle(engine::Application& app) const {
    bool settled = false;
    engine::ScopedConnection done = orbit->OnStoppedLerping.connect([&settled] { settled = true; });
    for (int i = 0; i < 600 && !settled; ++i) {
        app.runFrame();
    }
    EXPECT_TRUE(settled) << "the orbit camera never settled";
}

void ViewerParts::goIdle(engine::Application& app) const {
    input->idleTime = 0.1f;
    input->SetIdleMode(true);
    for (int i = 0; i < 600 && !input->idle; ++i) {
        app.runFrame();
    }
    EXPECT_TRUE(input->idle) << "the viewer never went idle";
}

void ViewerParts::stopIdle() const {
    input->SetIdleMode(false);
}

SimulationTest::SimulationTest() {
    app::SatelliteTarget::SetShouldBeActive(false);
    scene = app.scenes().createScene("Simulation");
}

SimulationTest::~SimulationTest() {
    app.scenes().unloadAll();
}

bool SimulationTest::runUntil(const std::function<bool()>& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (condition()) {
            return true;
        }
        app.runFrame();
    }
    return condition();
}

} // namespace simtest
