/*
 * Builds the viewer and AR scene on a simulated session and gives the tests their helpers for
 * time, touches and mode changes. The constructor adds the systems, builds the nodes, runs a
 * frame, looks up the components and then records their signals in heard, in the order they fire.
 * The helpers advance the app by whole frames of fixed length, so a test's timing does not depend
 * on the machine.
 */
#include "ARRig.h"

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/scenes/MainSurroundings.h"
#include "app/scenes/SceneAR.h"
#include "app/scenes/SceneViewer.h"
#include "app/viewer/IsolationObject.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"

#include <fmt/format.h>

namespace artest {

using engine::Input;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {
engine::AppOptions options() {
    engine::AppOptions o;
    o.frameTime = FRAME;
    return o;
}
} // namespace

// The AR system must exist before addARNodes, which takes it by reference. The signals are
// connected after the first frame, so heard starts without events from building the scene.
ARTest::ARTest() : app(options()) {
    engine::Screen::setSize(SCREEN_W, SCREEN_H);
    app.add<engine::InputSystem>();
    app.add<engine::ui::UISystem>();
    ar = &app.add<engine::SimulatedArSystem>();

    scene = app.scenes().createScene("Main");
    auto* surroundings = scene->createRoot("Surroundings")->addComponent<app::MainSurroundings>();
    Node* services = scene->createRoot("Services");
    services->addComponent<app::AssetBundleAPI>();
    services->addComponent<app::DataHandler>();
    app::addViewerNodes(*scene);
    surroundings->arManager = app::addARNodes(*scene, *ar);
    app.runFrame();
    // As in the product view, which switches it off: fingers are fingers there, not a mouse.
    Input::setSimulateMouseWithTouches(false);

    cameras = app::CameraManager::Instance();
    modelManager = app::ModelManager::Instance();
    zoom = app::PinchScaleManager::Instance();
    manager = scene->findFirst<app::ARManager>();
    models = scene->findFirst<app::ARSatelliteModelManager>();
    assistant = scene->findFirst<app::ARPlacementAssistent>();
    shadows = scene->findFirst<app::ARShadowReceiver>();
    status = scene->findFirst<app::UIARStatusVisualizer>();

    mConnections.push_back(manager->IsARSupportedDevice.connect(
        [this](bool yes) { heard.push_back(yes ? "supported" : "unsupported"); }));
    mConnections.push_back(
        manager->OnARToggle.connect([this](bool on) { heard.push_back(on ? "ar on" : "ar off"); }));
    mConnections.push_back(manager->OnNewPlaneFound.connect(
        [this](Vec3 p) { heard.push_back(fmt::format("found {:.2f} {:.2f} {:.2f}", p.x, p.y, p.z)); }));
    mConnections.push_back(manager->OnPlaneLost.connect([this] { heard.push_back("lost"); }));
    mConnections.push_back(models->OnModelPlacedUpdate.connect(
        [this](bool placed) { heard.push_back(placed ? "placed" : "unplaced"); }));
}

// The handlers capture this, so they go first and unloading the scene cannot call them. Clearing
// the resources matters because mModels restarts in the next fixture and the name Cube1 comes
// round again.
ARTest::~ARTest() {
    mConnections.clear();
    app.scenes().unloadAll();
    engine::Resources::clear();
}

// Tests the condition before a frame, so one that already holds costs no time, and once more after
// the last frame. The default limit of 400 frames is 10 s.
bool ARTest::runUntil(const std::function<bool()>& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (condition()) {
            return true;
        }
        app.runFrame();
    }
    return condition();
}

engine::Node* ARTest::showModel() {
    // A new name per call keeps the wait below from being satisfied by the model shown earlier.
    const std::string name = "Cube" + std::to_string(++mModels);
    std::shared_ptr<Node> model = Node::createDetached(name);
    model->addComponent<app::IsolationObject>()->isRoot = true;
    Node* body = Node::create("Body", model.get());
    // Raises the one-metre cube by half its height, so it spans 0 to 1 m above the origin.
    body->transform.setLocalPosition({0.0f, 0.5f, 0.0f});
    auto* renderer = body->addComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Primitives::cube(1.0f);
    engine::Resources::add("Models/Satellites/" + name, model);
    Node* request = Node::create(name);
    modelManager->ShowSatellite(request);
    Node::destroy(request);
    runUntil([&] { return modelManager->ActiveModel != nullptr && modelManager->ActiveModel->name == name; });
    // The result of the wait is not checked here: on a timeout this is null or the earlier model,
    // so callers compare.
    return modelManager->ActiveModel;
}

void ARTest::enterAR() {
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    // One frame more than the delay, rounded to whole frames: a delay of 0.5 s would give 0.525 /
    // 0.025 = 21.
    seconds(models->inputDelay + FRAME);
}

void ARTest::leaveAR() {
    cameras->ToggleCameraSettings(app::CameraMode::orbit, true);
    frames(1);
}

void ARTest::enterARWithFloor() {
    enterAR();
    // A failure here returns from this helper, not from the calling test.
    ASSERT_TRUE(runUntil([&] { return manager->currentARPlane() != nullptr; })) << "no floor was found";
}

std::optional<Vec3> ARTest::floorPoint(Vec2 screen) const {
    const engine::Camera* camera = manager->GetARCamera();
    const engine::Ray ray = camera->screenPointToRay(Vec3(screen, 0.0f));
    // Level rays are refused too, which keeps the division below away from zero.
    if (ray.direction.y >= 0.0f) {
        return std::nullopt;
    }
    // From 1.4 m up and 30 degrees down, direction.y is -0.5 and t is 2.8, so the hit lies 2.42 m
    // ahead.
    const float t = -ray.origin.y / ray.direction.y;
    return ray.origin + ray.direction * t;
}

// The path must not be empty, because the lift uses its last position. A tap takes two frames: one
// held, one for the lift.
void ARTest::drag(int finger, const std::vector<Vec2>& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i == 0) {
            Input::touchDown(finger, path[i]);
        } else {
            Input::touchMove(finger, path[i]);
        }
        frames(1);
    }
    Input::touchUp(finger, path.back());
    frames(1);
}

void ARTest::tap(Vec2 at) {
    drag(1, {at});
}

} // namespace artest
