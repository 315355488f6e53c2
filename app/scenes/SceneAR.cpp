// The AR placement's nodes in the main scene.
//
// Sections: look (colours, rectangles, pills), templates (plane-found effect, shadow plane), the
// placement indicator, the status overlay, and addARNodes itself.

#include "app/scenes/SceneAR.h"

#include "app/ar/ARCameraLens.h"
#include "app/ar/ARDesktopSwitch.h"
#include "app/ar/ARManager.h"
#include "app/ar/ARPictures.h"
#include "app/ar/ARPlacementAssistent.h"
#include "app/ar/ARPlaneVisualization.h"
#include "app/ar/ARSatelliteModelManager.h"
#include "app/ar/ARShadowReceiver.h"
#include "app/ar/BlockingUIDetection.h"
#include "app/ar/BounceOnFound.h"
#include "app/ar/FloatingObject.h"
#include "app/ar/UIARPlaneSearch.h"
#include "app/ar/UIARStatusVisualizer.h"
#include "app/shared/AnimationCurveManager.h"
#include "app/simulation/LookAt.h"
#include "app/widgets/RotateSpinner.h"
#include "engine/ar/ArCameraBackground.h"
#include "engine/ar/ArSessionOrigin.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <string>

namespace app {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

namespace {

// --- Look -------------------------------------------------------------------------------------------

const Color PRIMARY = engine::math::rgba8(0, 174, 239);
const Color SECONDARY = engine::math::rgba8(43, 54, 62);
const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

ui::RectTransform* rect(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node* n = Node::create(name, parent);
    auto* rt = n->addComponent<ui::RectTransform>();
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

ui::Image* pill(ui::RectTransform* rt, Color color) {
    auto* image = rt->node().addComponent<ui::Image>();
    image->sprite = ui::Sprite::roundedRect();
    image->type = ui::ImageType::Sliced;
    image->color = color;
    return image;
}

ui::Text* caption(Node* parent, const std::string& text, Vec2 pos, Vec2 size, float fontSize,
                  ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    auto* t = rect(parent, "Text", {0.5f, 0.5f}, pos, size)->node().addComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = WHITE;
    return t;
}

// --- Templates ----------------------------------------------------------------------------------------

// Kept under an inactive node: their copies come to life where they are placed.
Node* planeFoundEffect(Node* templates) {
    Node* effect = Node::create("PlaneFoundEffect", templates);
    auto* v = effect->addComponent<ARPlaneVisualization>();
    // A ripple that crosses the room in its two seconds, rather than the whole floor flashing white.
    v->endRadius = 4.0f;
    Node* ripple = Node::create("Ripple", effect);
    // A hair above the floor, so the camera image does not cover it.
    ripple->transform.setLocalPosition({0.0f, 0.003f, 0.0f});
    auto* renderer = ripple->addComponent<engine::MeshRenderer>();
    // Two units wide: the effect's scale is its radius.
    renderer->mesh = engine::Primitives::plane(2.0f);
    auto material = std::make_shared<engine::Material>("AR ripple", "Unlit/Transparent");
    material->mainTexture = ARPictures::ripple();
    material->doubleSided = true;
    renderer->setSharedMaterial(material);
    renderer->castShadows = false;
    return effect;
}

Node* shadowPlane(Node* templates) {
    Node* plane = Node::create("ShadowPlane", templates);
    Node* surface = Node::create("Surface", plane);
    surface->transform.setLocalPosition({0.0f, 0.002f, 0.0f});
    auto* renderer = surface->addComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Primitives::plane(1.0f);
    auto material = std::make_shared<engine::Material>("AR shadow", "AR/ShadowReceiver");
    material->color = {0.0f, 0.0f, 0.0f, 0.85f};
    renderer->setSharedMaterial(material);
    renderer->castShadows = false;
    return plane;
}

// --- Placement indicator ------------------------------------------------------------------------------

// A world canvas in metres, drawn only by the AR camera: a shadow on the floor and an arrow above it.
FloatingObject* placementIndicator(engine::Scene& scene, engine::Camera* arCamera) {
    Node* root = scene.createRoot("ARPlacementIndicator");
    root->addComponent<ui::RectTransform>()->setSizeDelta({0.4f, 0.4f});
    auto* canvas = root->addComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::WorldSpace;
    canvas->worldCamera = arCamera;
    auto* group = root->addComponent<ui::CanvasGroup>();
    group->setAlpha(0.0f);
    group->blocksRaycasts = false;

    ui::RectTransform* shadow = rect(root, "Shadow", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.3f, 0.3f});
    shadow->node().transform.setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    shadow->node().transform.setLocalPosition({0.0f, 0.004f, 0.0f});
    auto* shadowImage = shadow->node().addComponent<ui::Image>();
    shadowImage->sprite = ARPictures::softDisc();
    shadowImage->color = {0.0f, 0.0f, 0.0f, 0.5f};
    shadowImage->raycastTarget = false;

    // The arrow's tip hovers a few centimetres over the shadow's centre.
    ui::RectTransform* holder = rect(root, "ArrowHolder", {0.5f, 0.5f}, {0.0f, 0.14f}, {0.2f, 0.2f});
    ui::RectTransform* arrow = rect(&holder->node(), "Arrow", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.2f, 0.2f});
    auto* arrowImage = arrow->node().addComponent<ui::Image>();
    arrowImage->sprite = ARPictures::arrow();
    arrowImage->color = PRIMARY;
    arrowImage->raycastTarget = false;
    auto* look = arrow->node().addComponent<LookAt>();
    look->targetCamera = arCamera != nullptr ? &arCamera->node() : nullptr;

    auto* floating = root->addComponent<FloatingObject>();
    floating->Arrow = arrow;
    floating->Shadow = shadow;
    return floating;
}

// --- Status overlay -------------------------------------------------------------------------------------

struct HintBox {
    ui::RectTransform* box = nullptr;
    Node* tablet = nullptr;
    Node* phone = nullptr;
};

// A hint at the top centre: one line on the tablet layout, two shorter ones on the phone layout.
HintBox hint(Node* hints, const std::string& name, const std::string& tabletText,
             const std::string& phoneText, bool spinner) {
    HintBox h;
    h.box = rect(hints, name, {0.5f, 1.0f}, {0.0f, 0.0f}, {560.0f, 56.0f});
    ui::RectTransform* tablet = rect(&h.box->node(), "Tablet", {0.5f, 1.0f}, {0.0f, 0.0f}, {560.0f, 48.0f});
    pill(tablet, SECONDARY)->raycastTarget = false;
    ui::RectTransform* phone = rect(&h.box->node(), "Phone", {0.5f, 1.0f}, {0.0f, 0.0f}, {340.0f, 64.0f});
    pill(phone, SECONDARY)->raycastTarget = false;
    const float indent = spinner ? 20.0f : 0.0f;
    caption(&tablet->node(), tabletText, {indent, 0.0f}, {520.0f - 2.0f * indent, 40.0f}, 15.0f);
    caption(&phone->node(), phoneText, {indent, 0.0f}, {310.0f - 2.0f * indent, 56.0f}, 13.0f)->lineSpacing =
        1.2f;
    h.tablet = &tablet->node();
    h.phone = &phone->node();
    if (spinner) {
        for (ui::RectTransform* pillRect : {tablet, phone}) {
            // Centred 28 units in from the pill's left end.
            ui::RectTransform* ring =
                rect(&pillRect->node(), "Spinner", {0.0f, 0.5f}, {0.0f, 0.0f}, {24.0f, 24.0f});
            ring->setPivot({0.5f, 0.5f});
            ring->setAnchoredPosition({28.0f, 0.0f});
            auto* image = ring->node().addComponent<ui::Image>();
            image->sprite = ui::Sprite::ring();
            // Three quarters of a ring, so that its turning shows.
            image->type = ui::ImageType::Filled;
            image->fillMethod = ui::FillMethod::Radial360;
            image->setFillAmount(0.75f);
            image->color = PRIMARY;
            image->raycastTarget = false;
            auto* turn = ring->node().addComponent<RotateSpinner>();
            turn->velocity = 270.0f;
            h.box->node().addComponent<UIARPlaneSearch>()->spinner = turn;
        }
    }
    return h;
}

UIARStatusVisualizer* statusOverlay(engine::Scene& scene, ARManager* arManager,
                                    ARSatelliteModelManager* models, BlockingUIDetection* blocking) {
    Node* canvasNode = scene.createRoot("ARStatusCanvas");
    canvasNode->addComponent<ui::RectTransform>();
    auto* canvas = canvasNode->addComponent<ui::Canvas>();
    canvas->sortingOrder = 5;
    auto* scaler = canvasNode->addComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1024.0f, 768.0f};
    scaler->matchWidthOrHeight = 0.5f;
    blocking->uiHitTesters.push_back(canvas);

    ui::RectTransform* overlay = rect(canvasNode, "ARStatus", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    overlay->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    overlay->setSizeDelta({0.0f, 0.0f});
    auto* group = overlay->node().addComponent<ui::CanvasGroup>();
    group->setAlpha(0.0f);

    ui::RectTransform* hints = rect(&overlay->node(), "Hints", {0.5f, 1.0f}, {0.0f, -24.0f}, {560.0f, 64.0f});
    hints->node().addComponent<BounceOnFound>();
    const HintBox search = hint(&hints->node(), "SearchForPlane", "Move your device slowly to find the floor",
                                "Move your device slowly\nto find the floor", true);
    const HintBox place = hint(&hints->node(), "PlaceModel", "Tap the floor to place the product",
                               "Tap the floor\nto place the product", false);
    const HintBox scale =
        hint(&hints->node(), "ScaleViewer", "Drag to turn  ·  two fingers to move  ·  pinch to zoom",
             "Drag to turn, two fingers to move,\npinch to zoom", false);

    ui::RectTransform* reset =
        rect(&overlay->node(), "ResetPosition", {0.5f, 0.0f}, {0.0f, 24.0f}, {208.0f, 48.0f});
    auto* resetImage = pill(reset, PRIMARY);
    auto* button = reset->node().addComponent<ui::Button>();
    button->targetGraphic = resetImage;
    button->disabledColor = {1.0f, 1.0f, 1.0f, 0.4f};
    caption(&reset->node(), "Reset position", {0.0f, 0.0f}, {192.0f, 40.0f}, 15.0f);

    auto* status = overlay->node().addComponent<UIARStatusVisualizer>();
    status->arManager = arManager;
    status->arModelManager = models;
    status->searchForPlane = search.box;
    status->placeModel = place.box;
    status->scaleViewer = scale.box;
    status->resetPositionBtn = button;
    for (const HintBox* h : {&search, &place, &scale}) {
        status->infoBoxesTablet.push_back(h->tablet);
        status->infoBoxesMobile.push_back(h->phone);
    }
    return status;
}

} // namespace

// --- The nodes
// ----------------------------------------------------------------------------------------------

ARManager* addARNodes(engine::Scene& scene, engine::ArSystem& ar) {
    Node* templates = scene.createRoot("ARTemplates");
    templates->setActive(false);
    Node* effect = planeFoundEffect(templates);
    Node* shadow = shadowPlane(templates);

    // Session space is the scene's: the origin stays where the scene's origin is.
    Node* originNode = scene.createRoot("ARSessionOrigin");
    auto* origin = originNode->addComponent<engine::ArSessionOrigin>(ar);
    Node* cameraNode = Node::create("ARCamera", originNode);
    auto* camera = cameraNode->addComponent<engine::Camera>();
    camera->nearClipPlane = 0.05f;
    camera->farClipPlane = 100.0f;
    cameraNode->addComponent<engine::ArCameraBackground>(ar);
    cameraNode->addComponent<ARCameraLens>();
    origin->camera = camera;
    // Drawn only while a session runs.
    cameraNode->setActive(false);

    // Daylight from the room's window, on the left in front of the device, and a soft fill from the right.
    Node* light = scene.createRoot("ARLights");
    Node* key = Node::create("WindowLight", light);
    key->transform.setLocalEulerAngles({45.0f, 60.0f, 0.0f});
    key->addComponent<engine::Light>()->intensity = 1.0f;
    Node* fill = Node::create("FillLight", light);
    fill->transform.setLocalEulerAngles({20.0f, -70.0f, 0.0f});
    fill->addComponent<engine::Light>()->intensity = 0.4f;
    light->setActive(false);

    Node* managerNode = scene.createRoot("ARSessionManager");
    auto* manager = managerNode->addComponent<ARManager>(ar);
    manager->arCamera = camera;
    manager->arSessionOrigin = origin;
    manager->planeVisualTemplate = effect;
    auto* blocking = managerNode->addComponent<BlockingUIDetection>();
    auto* models = managerNode->addComponent<ARSatelliteModelManager>();
    auto* assistant = managerNode->addComponent<ARPlacementAssistent>();
    auto* shadows = managerNode->addComponent<ARShadowReceiver>();
    shadows->shadowPlaneTemplate = shadow;
    shadows->LightARView = light;
    for (Node* root : scene.roots()) {
        if (root->name == "Viewer") {
            shadows->Light3DView = root->find("ViewerLights");
        }
    }
    managerNode->addComponent<ARDesktopSwitch>()->arManager = manager;
    // The bounce of the hints reads the shared curves.
    if (scene.findFirst<AnimationCurveManager>() == nullptr) {
        managerNode->addComponent<AnimationCurveManager>();
    }

    assistant->arAssistent = placementIndicator(scene, camera);
    statusOverlay(scene, manager, models, blocking);

    return manager;
}

} // namespace app
