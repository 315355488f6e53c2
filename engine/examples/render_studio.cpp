// A small product in the studio look: a metallic dish on a pedestal under a see-through dome, a signal
// line whose texture scrolls, a particle spray, two directional lights, the studio's environment map in
// the metal's reflections and the soft backdrop.
//
//   example_render_studio [out.png]     renders one frame offscreen (no display needed) and writes it
//   example_render_studio --window      opens a window; the camera circles the product
//   add --analytic                      to light it with the cheaper analytic studio instead of the map

#include "engine/assets/MeshRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/desktop/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace engine;

namespace {

std::shared_ptr<Material> standard(const char* name, Color color, float metallic, float smoothness) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color = color;
    m->metallic = metallic;
    m->smoothness = smoothness;
    return m;
}

Node* part(Node* parent, const char* name, std::shared_ptr<const MeshData> mesh,
           std::shared_ptr<Material> material, Vec3 position, Vec3 scale = Vec3{1.0f}) {
    Node* n = Node::create(name, parent);
    n->transform.setLocalPosition(position);
    n->transform.setLocalScale(scale);
    auto* mr = n->addComponent<MeshRenderer>();
    mr->mesh = std::move(mesh);
    mr->setSharedMaterial(std::move(material));
    return n;
}

// Keeps the signal texture moving along its line, as a product's animated beam does.
class ScrollTexture : public Behaviour<ScrollTexture> {
public:
    float speed = 0.6f;

private:
    void update() override {
        if (auto* line = getComponent<LineRenderer>()) {
            line->material()->mainTextureOffset = {std::fmod(speed * static_cast<float>(Time::time()), 1.0f),
                                                   0.0f};
        }
    }
};

// Circles the camera around the origin.
class Orbit : public Behaviour<Orbit> {
public:
    float degreesPerSecond = 20.0f;
    float yaw = 35.0f;

private:
    void update() override {
        yaw += degreesPerSecond * Time::deltaTime();
        const Quat q = math::euler({18.0f, yaw, 0.0f});
        transform().setPosition(Vec3{0.0f, 0.9f, 0.0f} + q * Vec3{0.0f, 0.0f, -4.2f});
        transform().setRotation(q);
    }
};

void buildProduct() {
    Node* root = Node::create("Product");
    auto cube = Primitives::cube(1.0f);
    auto sphere = Primitives::sphere(0.5f, 48);
    auto paint = standard("Paint", {0.93f, 0.93f, 0.92f, 1.0f}, 0.0f, 0.55f);
    auto steel = standard("Steel", {0.78f, 0.79f, 0.80f, 1.0f}, 1.0f, 0.75f);
    auto dark = standard("Rubber", {0.12f, 0.12f, 0.13f, 1.0f}, 0.0f, 0.3f);

    part(root, "Base", cube, dark, {0.0f, 0.05f, 0.0f}, {1.4f, 0.1f, 1.4f});
    part(root, "Pedestal", cube, paint, {0.0f, 0.45f, 0.0f}, {0.35f, 0.7f, 0.35f});
    part(root, "Yoke", cube, steel, {0.0f, 0.85f, 0.0f}, {0.8f, 0.12f, 0.3f});
    Node* dish = part(root, "Dish", sphere, steel, {0.0f, 1.25f, 0.1f}, {1.3f, 1.3f, 0.25f});
    dish->transform.setLocalEulerAngles({-25.0f, 0.0f, 0.0f});
    part(root, "Feed", sphere, paint, {0.0f, 1.45f, -0.35f}, {0.12f, 0.12f, 0.12f});
    // A polished cap beside the pedestal, where the studio's softboxes show.
    part(root, "Cap", sphere, standard("Chrome", {0.9f, 0.9f, 0.92f, 1.0f}, 1.0f, 0.95f),
         {0.45f, 0.3f, -0.35f}, {0.35f, 0.35f, 0.35f});

    auto dome = std::make_shared<Material>("Dome", "Custom/SpecialTransparent");
    dome->color = {0.95f, 0.97f, 1.0f, 0.28f};
    dome->smoothness = 0.9f;
    part(root, "Radome", sphere, dome, {0.0f, 1.2f, 0.0f}, {1.9f, 1.9f, 1.9f});

    // A dashed signal line: white and transparent halves that scroll.
    Image dashes = Image::filled(16, 1, 4, 255, 255, 255, 255);
    for (int x = 8; x < 16; ++x) {
        dashes.pixel(x, 0)[3] = 0;
    }
    auto dashTexture = std::make_shared<Texture>(std::move(dashes), "Dashes");
    auto lineMaterial = std::make_shared<Material>("Signal", "Unlit/Transparent");
    lineMaterial->color = {1.0f, 0.55f, 0.1f, 1.0f};
    lineMaterial->mainTexture = dashTexture;
    lineMaterial->mainTextureScale = {6.0f, 1.0f};
    Node* signal = Node::create("Signal", root);
    auto* line = signal->addComponent<LineRenderer>();
    line->positions = {{0.0f, 1.45f, -0.35f}, {-1.6f, 2.6f, -1.2f}};
    line->startWidth = 0.04f;
    line->endWidth = 0.08f;
    line->setSharedMaterial(lineMaterial);
    signal->addComponent<ScrollTexture>();

    Node* spray = Node::create("Spray", root);
    spray->transform.setLocalPosition({0.0f, 1.45f, -0.35f});
    spray->transform.setLocalEulerAngles({-35.0f, 215.0f, 0.0f});
    auto* ps = spray->addComponent<ParticleSystem>();
    ps->startColor = {1.0f, 0.7f, 0.3f, 0.8f};
    ps->startSize = 0.07f;
    ps->startSpeed = 1.2f;
    ps->emissionRate = 40.0f;
    ps->coneAngle = 6.0f;

    Node* sun = Node::create("Key light");
    sun->transform.setEulerAngles({40.0f, 30.0f, 0.0f});
    sun->addComponent<Light>()->intensity = 1.1f;
    Node* fill = Node::create("Fill light");
    fill->transform.setEulerAngles({10.0f, -120.0f, 0.0f});
    auto* fl = fill->addComponent<Light>();
    fl->intensity = 0.35f;
    fl->color = {0.85f, 0.9f, 1.0f, 1.0f};
}

Camera* buildCamera() {
    Node* n = Node::create("Camera");
    auto* cam = n->addComponent<Camera>();
    cam->backgroundColor = math::rgba8(244, 244, 244);
    cam->fieldOfView = 40.0f;
    cam->isMainCamera = true;
    n->addComponent<Orbit>();
    return cam;
}

} // namespace

int main(int argc, char** argv) {
    bool windowed = false;
    bool analytic = false;
    std::string out = "render_studio.png";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            windowed = true;
        } else if (std::strcmp(argv[i], "--analytic") == 0) {
            analytic = true;
        } else {
            out = argv[i];
        }
    }

    AppOptions options;
    options.mode = windowed ? RunMode::Windowed : RunMode::Headless;
    Application app(options);
    app.scenes().createScene("Studio");

    GraphicsContext* context = nullptr;
    if (windowed) {
        auto window = SdlWindow::create({"Studio", 960, 600});
        if (!window) {
            Log::error(window.error());
            return 1;
        }
        context = window->get();
        app.setBackend(std::move(*window));
    } else {
        Screen::setSize(960, 600);
    }
    auto renderer = std::make_unique<Renderer>(context);
    renderer->lighting.imageBased = !analytic;
    buildProduct();
    buildCamera();

    if (windowed) {
        const int code = app.run();
        renderer.reset();
        return code;
    }
    app.runFrames(30); // half a second: the particles are out and the line has scrolled
    const bool ok = renderer->screenshot(out);
    if (ok) {
        Log::info("wrote " + out);
    }
    renderer.reset();
    return ok ? 0 : 1;
}
