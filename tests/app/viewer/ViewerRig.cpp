/*
 * Builds the viewer scene that the tests run against and takes it down again. The constructor
 * first sets the global state (connection status, memory class, data path, screen size), then adds
 * the engine services, and only then creates the scene and its nodes, wiring the components to
 * each other by pointer. One frame at the end brings everything to life before the test body
 * starts. The helpers drive the same application frame by frame.
 */
#include "ViewerRig.h"

#include "app/scenes/SceneViewer.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/ConnectionChecker.h"
#include "app/viewer/IsolationObject.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/store/FileSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>
#include <unistd.h>

namespace viewertest {

using engine::Node;

namespace {
engine::AppOptions options() {
    engine::AppOptions o;
    o.frameTime = FRAME;
    return o;
}
} // namespace

ViewerTest::ViewerTest() : app(options()) {
    app::ConnectionChecker::SetConnectionStatus(false);
    app::DeviceInfo::Memory = app::DeviceMemory::standardMemoryDevice;
    // Process id and test name together keep parallel runs, and tests within one run, out of each
    // other's files.
    dataDir = std::filesystem::temp_directory_path() /
              ("viewer-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::fs::setPersistentDataPath(dataDir);
    engine::Screen::setSize(SCREEN_W, SCREEN_H);
    app.add<engine::InputSystem>();
    app.add<engine::ComponentRegistry>(engine::ComponentRegistry::declared());
    app.add<engine::ArchiveCache>(dataDir / "ArchiveCache");

    scene = app.scenes().createScene("Main");
    Node* services = Node::create("Services");
    surroundings = services->addComponent<TestSurroundings>();
    loader = services->addComponent<app::AssetBundleAPI>();
    data = services->addComponent<app::DataHandler>();

    Node* viewer = Node::create("Viewer");
    pivot = Node::create("OrbitPivot", viewer);
    Node* modelParent = Node::create("ModelParent", viewer);
    zoom = modelParent->addComponent<app::PinchScaleManager>();
    Node* cameraNode = Node::create("OrbitCamera", viewer);
    camera = cameraNode->addComponent<engine::Camera>();
    orbit = cameraNode->addComponent<app::CameraOrbit>();
    orbit->target = pivot;
    cameras = viewer->addComponent<app::CameraManager>();
    cameras->orbitCamera = camera;
    placeholder = Node::create("PlaceholderImage", viewer);
    placeholder->addComponent<engine::ui::RectTransform>();
    placeholder->addComponent<engine::ui::RawImage>();
    placeholder->setActive(false);
    models = viewer->addComponent<app::ModelManager>();
    models->cameraOrbit = orbit;
    models->modelParent = modelParent;
    models->placeholderImage = placeholder;
    // Set after creation, as a scene would have it before coming to life.
    models->offline3DImg = placeholder->getComponent<engine::ui::RawImage>();
    input = viewer->addComponent<app::InputManager>();
    // Runs after all the wiring, so a component's first update already finds its targets set.
    app.runFrame();
}

ViewerTest::~ViewerTest() {
    // The scene goes first, while the data directory still exists. The error_code overload below
    // reports a failed removal without throwing, which matters in a destructor.
    app.scenes().unloadAll();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void ViewerTest::settle() {
    // The limit of 200 frames, 5 s at 25 ms each, ends the loop even if a transition never
    // finishes. Both flags are tested because a transition may have been requested without moving
    // yet.
    for (int i = 0; i < 200 && (orbit->IsLerping() || orbit->startedLerping); ++i) {
        app.runFrame();
    }
}

void ViewerTest::goIdle() {
    const float idleTime = input->idleTime;
    // With a limit of zero a single frame is enough to run out the timer. The old limit is put
    // back afterwards, so later frames in the test count idle time as usual.
    input->idleTime = 0.0f;
    input->SetIdleMode(true);
    app.runFrame();
    input->idleTime = idleTime;
    EXPECT_TRUE(input->idle);
}

float ViewerTest::cameraDistance() const {
    return glm::length(camera->transform().position() - (pivot->transform.position() + orbit->center));
}

} // namespace viewertest
