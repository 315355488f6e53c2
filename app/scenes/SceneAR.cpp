// The AR placement's nodes in the main scene.
//
// Sections: sizes, templates (plane-found effect, shadow plane), the placement indicator, the status
// overlay (in the product view, drawn with the screens' kit) and the start view's tracking, and addARNodes
// itself.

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
#include "app/content/UILoading.h"
#include "app/scenes/UiKit.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UIStartView.h"
#include "app/shared/AnimationCurveManager.h"
#include "app/simulation/LookAt.h"
#include "app/widgets/SnapSlider.h"
#include "engine/ar/ArCameraBackground.h"
#include "engine/ar/ArSessionOrigin.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace app {

using engine::Node;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

namespace {

// --- Sizes ------------------------------------------------------------------------------------------

// Canvas units. The product view's header is 96 high; its gesture caption sits 24 above the bottom.
constexpr float HINTS_TOP = 104.0f;
constexpr float HINT_WIDTH = 560.0f;
constexpr float HINT_HEIGHT = 48.0f;
constexpr float PHONE_HINT_WIDTH = 340.0f;
constexpr float PHONE_HINT_HEIGHT = 64.0f;
constexpr float RESET_Y = 64.0f;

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
    // Its picture is painted when the first plane is found (ARPlaneVisualization): most runs never look
    // for one.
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
    material->color = {0.0f, 0.0f, 0.0f, 0.9f};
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

    ui::RectTransform* shadow = UiKit::box(root, "Shadow", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.3f, 0.3f});
    shadow->node().transform.setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    shadow->node().transform.setLocalPosition({0.0f, 0.004f, 0.0f});
    auto* shadowImage = shadow->node().addComponent<ui::Image>();
    shadowImage->sprite = ARPictures::softDisc();
    shadowImage->color = {0.0f, 0.0f, 0.0f, 0.5f};
    shadowImage->raycastTarget = false;

    // The arrow's tip hovers a few centimetres over the shadow's centre.
    ui::RectTransform* holder = UiKit::box(root, "ArrowHolder", {0.5f, 0.5f}, {0.0f, 0.14f}, {0.2f, 0.2f});
    ui::RectTransform* arrow = UiKit::box(&holder->node(), "Arrow", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.2f, 0.2f});
    auto* arrowImage = arrow->node().addComponent<ui::Image>();
    arrowImage->sprite = ARPictures::arrow();
    arrowImage->color = look::PRIMARY;
    arrowImage->raycastTarget = false;
    auto* look = arrow->node().addComponent<LookAt>();
    look->targetCamera = arCamera != nullptr ? &arCamera->node() : nullptr;

    auto* floating = root->addComponent<FloatingObject>();
    floating->Arrow = arrow;
    floating->Shadow = shadow;
    return floating;
}

// --- Status overlay -------------------------------------------------------------------------------------

// Where the overlay goes: into the product view screen when the scene has one, so that it shows and hides
// with it on the main canvas; else (the viewer alone) on a canvas of its own, scaled like the main one.
struct OverlayPlace {
    Node* parent = nullptr;
    ui::Canvas* canvas = nullptr;
    UiKit kit;
};

// The first T in the scene, shown or not (screens are built hidden).
template <class T> T* findBuilt(engine::Scene& scene) {
    for (Node* root : scene.roots()) {
        if (T* found = root->getComponentInChildren<T>(true)) {
            return found;
        }
    }
    return nullptr;
}

OverlayPlace overlayPlace(engine::Scene& scene) {
    OverlayPlace place;
    if (auto* view = findBuilt<UIProductViewScreen>(scene)) {
        place.parent = &view->node();
        place.canvas = view->node().getComponentInParent<ui::Canvas>();
    } else {
        place.parent = scene.createRoot("ARStatusCanvas");
        place.parent->addComponent<ui::RectTransform>();
        place.canvas = place.parent->addComponent<ui::Canvas>();
        auto* scaler = place.parent->addComponent<ui::CanvasScaler>();
        scaler->referenceResolution = {1024.0f, 768.0f};
        scaler->matchWidthOrHeight = 0.5f;
    }
    const Vec2 screen{static_cast<float>(engine::Screen::width()),
                      static_cast<float>(engine::Screen::height())};
    const auto* scaler = place.canvas != nullptr ? place.canvas->getComponent<ui::CanvasScaler>() : nullptr;
    place.kit = UiKit::forCanvas(scaler != nullptr ? screen / scaler->scaleFactorFor(screen) : screen);
    return place;
}

struct HintBox {
    ui::RectTransform* box = nullptr;
    Node* tablet = nullptr;
    Node* phone = nullptr;
};

// A status pill: one line on the tablet layout, two shorter ones on the phone layout; with the search's
// spinner at its left end when asked.
HintBox hint(const UiKit& kit, Node* hints, const std::string& name, const std::string& tabletText,
             const std::string& phoneText, bool spinner) {
    const float wide = std::min(HINT_WIDTH, kit.canvasSize.x - 2.0f * kit.margin);
    const float narrow = std::min(PHONE_HINT_WIDTH, wide);
    HintBox h;
    h.box = UiKit::box(hints, name, {0.5f, 1.0f}, {0.0f, 0.0f}, {wide, PHONE_HINT_HEIGHT});
    auto pillOf = [&](const char* which, float width, float height, const std::string& text,
                      TextStyle style) {
        ui::RectTransform* pill =
            UiKit::box(&h.box->node(), which, {0.5f, 1.0f}, {0.0f, 0.0f}, {width, height});
        UiKit::paint(pill, look::SECONDARY, height * 0.5f)->raycastTarget = false;
        const float indent = spinner ? 24.0f : 0.0f;
        ui::Text* label = kit.text(&pill->node(), "Text", text, style, {0.5f, 0.5f}, {indent, 0.0f},
                                   {width - 2.0f * look::PADDING - 2.0f * indent, height - look::GRID},
                                   ui::TextAnchor::MiddleCenter, look::ON_DARK);
        label->lineSpacing = 1.2f;
        if (spinner) {
            UILoading* turning =
                kit.spinner(&pill->node(), "Spinner", {0.0f, 0.5f}, {look::PADDING, 0.0f}, 24.0f);
            h.box->node().addComponent<UIARPlaneSearch>()->spinner = turning;
        }
        return &pill->node();
    };
    h.tablet = pillOf("Tablet", wide, HINT_HEIGHT, tabletText, TextStyle::Label);
    h.phone = pillOf("Phone", narrow, PHONE_HINT_HEIGHT, phoneText, TextStyle::Label);
    return h;
}

UIARStatusVisualizer* statusOverlay(engine::Scene& scene, ARManager* arManager,
                                    ARSatelliteModelManager* models, BlockingUIDetection* blocking) {
    const OverlayPlace place = overlayPlace(scene);
    const UiKit& kit = place.kit;
    if (place.canvas != nullptr) {
        blocking->uiHitTesters.push_back(place.canvas);
    }
    ui::RectTransform* overlay = UiKit::fill(place.parent, "ARStatus");
    auto* group = overlay->node().addComponent<ui::CanvasGroup>();
    group->setAlpha(0.0f);

    // At the top centre, below the product view's header.
    ui::RectTransform* hints = UiKit::box(&overlay->node(), "Hints", {0.5f, 1.0f}, {0.0f, -HINTS_TOP},
                                          {HINT_WIDTH, PHONE_HINT_HEIGHT});
    hints->node().addComponent<BounceOnFound>();
    const HintBox search =
        hint(kit, &hints->node(), "SearchForPlane", "Move your device slowly to find the floor",
             "Move your device slowly\nto find the floor", true);
    const HintBox place2 = hint(kit, &hints->node(), "PlaceModel", "Tap the floor to place the product",
                                "Tap the floor\nto place the product", false);
    const HintBox scale = hint(kit, &hints->node(), "ScaleViewer",
                               "Drag to turn  \xC2\xB7  two fingers to move  \xC2\xB7  pinch to zoom",
                               "Drag to turn, two fingers to move,\npinch to zoom", false);

    // At the bottom centre, above the product view's gesture caption.
    ui::Button* button = kit.primaryButton(&overlay->node(), "ResetPosition", "Reset position", {0.5f, 0.0f},
                                           {0.0f, RESET_Y}, 208.0f);

    // At the very bottom, where the 3D view's gesture caption is (hidden in AR): the keys and the mouse
    // that move the virtual device of the desktop's simulated session, on a small pill over the room.
    auto keysPill = [&](const char* name, float width, float height, const char* text) {
        ui::RectTransform* pill = UiKit::box(&overlay->node(), name, {0.5f, 0.0f}, {0.0f, 12.0f},
                                             {std::min(width, kit.canvasSize.x - 2.0f * kit.margin), height});
        UiKit::paint(pill, look::SECONDARY, 12.0f)->raycastTarget = false;
        kit.text(&pill->node(), "Text", text, TextStyle::Caption, {0.5f, 0.5f}, {0.0f, 0.0f},
                 {pill->sizeDelta().x - 2.0f * look::PADDING, height - 8.0f}, ui::TextAnchor::MiddleCenter,
                 look::ON_DARK);
        return &pill->node();
    };
    Node* keysTablet =
        keysPill("DeviceKeys", 680.0f, 28.0f,
                 "Arrow keys walk and turn  \xC2\xB7  PgUp / PgDn raise  \xC2\xB7  Home / End tilt  "
                 "\xC2\xB7  right-drag to look around");
    Node* keysPhone =
        keysPill("DeviceKeysPhone", 340.0f, 44.0f,
                 "Arrow keys walk and turn  \xC2\xB7  PgUp / PgDn raise\nHome / End tilt  \xC2\xB7  "
                 "right-drag to look around");

    auto* status = overlay->node().addComponent<UIARStatusVisualizer>();
    status->arManager = arManager;
    status->arModelManager = models;
    status->searchForPlane = search.box;
    status->placeModel = place2.box;
    status->scaleViewer = scale.box;
    status->resetPositionBtn = button;
    for (const HintBox* h : {&search, &place2, &scale}) {
        status->infoBoxesTablet.push_back(h->tablet);
        status->infoBoxesMobile.push_back(h->phone);
    }
    status->infoBoxesTablet.push_back(keysTablet);
    status->infoBoxesMobile.push_back(keysPhone);
    if (auto* view = findBuilt<UIProductViewScreen>(scene)) {
        status->orbitOnly = {view->node().find("Chrome/Hint"), view->node().find("Chrome/ProductStrip")};
    }
    return status;
}

// The start view waits for the device to be tracked once the user chose AR; the session tells it, while
// it is shown.
void relayTracking(engine::Scene& scene, engine::ArSystem& ar) {
    const engine::Weak<UIStartView> start(findBuilt<UIStartView>(scene));
    if (!start) {
        return;
    }
    ar.trackingChanged.add([start](bool found) {
        if (UIStartView* view = start.get(); view != nullptr && view->node().activeInHierarchy()) {
            view->OnTrackingChanged(found);
        }
    });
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
    // The product view's 3D/AR switch asks for support each time the view is shown, shows itself only
    // with a yes, and starts and stops AR (its A key flips it); without a product view (the viewer
    // alone) the A key switches here.
    if (auto* view = findBuilt<UIProductViewScreen>(scene)) {
        const engine::Weak<ARManager> weak(manager);
        view->checkARSupport = [weak] {
            if (ARManager* m = weak.get()) {
                m->CheckARSupport();
            }
        };
        // Heard from here rather than through the view's own hook: the view may have come to life before
        // this session manager existed.
        manager->IsARSupportedDevice.add([shown = engine::Weak<UIProductViewScreen>(view)](bool supported) {
            if (UIProductViewScreen* v = shown.get()) {
                v->OnARSupport(supported);
                // The switch's row with its title comes and goes with it.
                if (engine::Node* row = v->arSlider != nullptr ? v->arSlider->node().parent() : nullptr) {
                    row->setActive(supported);
                }
            }
        });
        view->inARMode = [weak] {
            const ARManager* m = weak.get();
            return m != nullptr && m->IsInARMode();
        };
    } else {
        managerNode->addComponent<ARDesktopSwitch>()->arManager = manager;
    }
    // The bounce of the hints reads the shared curves.
    if (scene.findFirst<AnimationCurveManager>() == nullptr) {
        managerNode->addComponent<AnimationCurveManager>();
    }

    assistant->arAssistent = placementIndicator(scene, camera);
    statusOverlay(scene, manager, models, blocking);
    relayTracking(scene, ar);

    return manager;
}

} // namespace app
