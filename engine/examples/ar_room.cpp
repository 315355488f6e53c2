// The simulated AR session: the virtual room is the camera image behind the scene, its planes are found
// over time and grow (drawn as see-through sheets), and a small antenna stands where the screen centre
// meets the floor once a floor is known.
//
//   example_ar_room [PREFIX]    offscreen: PREFIX-searching.png (no plane yet), PREFIX-placed.png (floor
//                               found, antenna placed) and PREFIX-turned.png (the device turned and tilted)
//   example_ar_room --window    a window; arrows walk and turn, PageUp/PageDown raise, Home/End tilt,
//                               right mouse drag looks around

#include "engine/ar/ArCameraBackground.h"
#include "engine/ar/ArPlaneManager.h"
#include "engine/ar/ArSession.h"
#include "engine/ar/ArSessionOrigin.h"
#include "engine/ar/SimulatedArSystem.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/desktop/SdlInput.h"
#include "engine/desktop/SdlWindow.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <cstring>
#include <memory>
#include <string>

using namespace engine;

namespace {

std::shared_ptr<Material> material(const char* name, const char* shader, Color color) {
    auto m = std::make_shared<Material>(name, shader);
    m->color = color;
    return m;
}

Node* part(Node* parent, std::shared_ptr<const MeshData> mesh, std::shared_ptr<Material> m, Vec3 at,
           Vec3 scale) {
    Node* n = Node::create("Part", parent);
    n->transform.setLocalPosition(at);
    n->transform.setLocalScale(scale);
    auto* mr = n->addComponent<MeshRenderer>();
    mr->mesh = std::move(mesh);
    mr->setSharedMaterial(std::move(m));
    return n;
}

// A small dish antenna, 0.6 m high, standing on its origin.
Node* buildAntenna() {
    Node* root = Node::create("Antenna");
    auto cube = Primitives::cube(1.0f);
    auto sphere = Primitives::sphere(0.5f, 40);
    auto white = material("Paint", "Standard", {0.93f, 0.93f, 0.92f, 1.0f});
    auto dark = material("Rubber", "Standard", {0.15f, 0.15f, 0.16f, 1.0f});
    part(root, cube, dark, {0.0f, 0.02f, 0.0f}, {0.36f, 0.04f, 0.36f});
    part(root, cube, white, {0.0f, 0.2f, 0.0f}, {0.08f, 0.32f, 0.08f});
    Node* dish = part(root, sphere, white, {0.0f, 0.45f, 0.0f}, {0.5f, 0.5f, 0.1f});
    dish->transform.setLocalEulerAngles({-30.0f, 0.0f, 0.0f});
    root->setActive(false);
    return root;
}

// Each plane gets a see-through sheet as big as the plane.
void showPlanes(ArPlaneManager& manager) {
    auto sheet = Primitives::plane(1.0f);
    auto glass = material("Plane", "Unlit/Transparent", {0.35f, 0.85f, 1.0f, 0.3f});
    auto draw = [sheet, glass](const ArPlaneManager::PlaneList& planes) {
        for (ArPlane* p : planes) {
            Node* n = p->node().findInChildren("Sheet");
            if (n == nullptr) {
                n = part(&p->node(), sheet, glass, {0.0f, 0.002f, 0.0f}, Vec3{1.0f});
                n->name = "Sheet";
            }
            n->transform.setLocalScale({p->size.x, 1.0f, p->size.y});
        }
    };
    manager.planesAdded.add(draw);
    manager.planesUpdated.add(draw);
}

} // namespace

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    const std::string prefix = argc > 1 && !windowed ? argv[1] : "ar_room";

    AppOptions options;
    options.mode = windowed ? RunMode::Windowed : RunMode::Headless;
    Application app(options);
    app.scenes().createScene("AR room");
    GraphicsContext* context = nullptr;
    if (windowed) {
        auto window = SdlWindow::create({"AR room", 960, 600});
        if (!window) {
            Log::error(window.error());
            return 1;
        }
        context = window->get();
        app.setBackend(std::move(*window));
        app.add<SdlInput>(SdlInput::Feed::WatchQueue);
    } else {
        Screen::setSize(960, 600);
    }
    app.add<InputSystem>();
    auto& renderer = app.add<Renderer>(context);
    SimulatedArSystem ar(app);

    // The origin maps session space into the scene and carries the AR camera and the plane manager.
    Node* origin = Node::create("AR Session Origin");
    auto* sessionOrigin = origin->addComponent<ArSessionOrigin>(ar);
    Node* cameraNode = Node::create("AR Camera", origin);
    auto* camera = cameraNode->addComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->nearClipPlane = 0.05f;
    camera->isMainCamera = true;
    cameraNode->addComponent<ArCameraBackground>(ar);
    sessionOrigin->camera = camera;
    auto* planes = origin->addComponent<ArPlaneManager>(ar);
    planes->requestedDetectionMode = PlaneDetectionMode::Horizontal;
    showPlanes(*planes);
    Node::create("AR Session")->addComponent<ArSession>(ar);

    Node* sun = Node::create("Light");
    sun->transform.setEulerAngles({50.0f, 60.0f, 0.0f});
    sun->addComponent<Light>()->intensity = 1.1f;

    // Once a floor is known, the antenna stands where the screen centre meets it.
    Node* antenna = buildAntenna();
    std::vector<ArRaycastHit> hits;
    planes->planesAdded.add([&](const ArPlaneManager::PlaneList&) {
        const Vec2 centre{Screen::width() * 0.5f, Screen::height() * 0.5f};
        if (!antenna->activeSelf() &&
            sessionOrigin->raycast(centre, hits, TrackableType::PlaneWithinInfinity)) {
            antenna->transform.setPosition(hits.front().pose.position);
            antenna->setActive(true);
            Log::info("antenna placed on plane " + hits.front().trackableId.toString());
        }
    });

    if (windowed) {
        Log::info(VirtualDevice::CONTROLS_HELP);
        return app.run();
    }
    bool ok = true;
    auto shoot = [&](const char* name) {
        const std::string file = prefix + "-" + name + ".png";
        ok = renderer.screenshot(file) && ok;
        Log::info("wrote " + file);
    };
    app.runFrames(30);
    shoot("searching");
    app.runFrames(180);
    shoot("placed");
    ar.device.set({0.4f, 1.3f, 0.3f}, 25.0f, 40.0f);
    app.runFrames(120);
    shoot("turned");
    return ok ? 0 : 1;
}
