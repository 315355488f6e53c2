// The 3D carousel: beside the product viewer (at x = 100, out of the orbit camera's sight), an orthographic
// camera at depth 0 looks at a wheel 13 units in front of it. The wheel is tilted back a little, so that the
// elements behind stand higher and read as a ring; the selected element stands in front, in the welcome
// screen's hero. Each element is a card on a world canvas: the product's picture, its name, an offline note.
//
//        side view                         on the screen
//     camera     wheel                 [b]  [a]  [A]  [b]
//       |>    . - o - .                   [a] [ FRONT ] [a]
//       |    '    |    '                   (<) name   (>)
//       |>    ' - o - '

#include "app/browsing/CarouselCameraMobileChange.h"
#include "app/browsing/CarouselData.h"
#include "app/browsing/CarouselElement.h"
#include "app/browsing/CarouselPicker.h"
#include "app/browsing/ForceCarouselFollow.h"
#include "app/browsing/RotateCarouselPicker.h"
#include "app/browsing/getSelected.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIWelcomeScreen.h"
#include "engine/anim/Animator.h"
#include "engine/core/Curve.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace app {

using engine::Node;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

namespace {

constexpr float STAGE_X = 100.0f;
constexpr float WHEEL_DEPTH = 13.0f;
constexpr float RADIUS = 4.0f;
constexpr float TILT = 78.0f;        // degrees about x; 90 would lay the ring flat, edge-on to the camera
constexpr Vec2 CARD{320.0f, 400.0f}; // canvas units; 3.2 x 4 world units at the front
constexpr float PICTURE = 288.0f;
constexpr float FOOTER = 96.0f; // the welcome screen's

// Half the height the camera shows: enough for the ring's width, and for a card and its neighbours' edges
// on a narrow screen.
float orthographicSize() {
    float aspect = static_cast<float>(engine::Screen::width()) / std::max(1, engine::Screen::height());
    constexpr float WIDE = 4.8f;      // a card about 40 % of the screen's height
    constexpr float HALF_RING = 2.8f; // the front card whole, its neighbours peeking in
    return std::max(WIDE, HALF_RING / std::max(aspect, 0.1f));
}

engine::Camera* camera(Node* root, float size) {
    Node* n = Node::create("CarouselCamera", root);
    n->transform.setLocalPosition({STAGE_X, 0, 0});
    auto* cam = n->addComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 40.0f;
    cam->depth = 10.0f;
    cam->backgroundColor = look::STAGE;
    cam->backdrop = {0.08f, 0.10f, 0.0f};
    auto* sizes = n->addComponent<CarouselCameraMobileChange>();
    sizes->mobileSize = size;
    sizes->tabletSize = size;
    return cam;
}

// The card grows a little and settles when tapped (the "Clicked" trigger).
void clickAnimation(Node* card) {
    auto* anim = card->addComponent<engine::Animator>();
    engine::Curve pop({{0.0f, 1.0f, 0, 0}, {0.1f, 0.94f, 0, 0}, {0.25f, 1.04f, 0, 0}, {0.35f, 1.0f, 0, 0}});
    anim->states = {{"Idle", {{{"", "scale", engine::Curve::constant(1.0f)}}, false}},
                    {"Clicked", {{{"", "scale", pop}}, false}}};
    anim->transitions = {{"", "Clicked", "Clicked"}, {"Clicked", "Idle", "", 1.0f}};
}

// A graphic of a card: nothing on the world canvas takes the pointer, the element's collider does.
template <class G> G* quiet(G* g) {
    g->raycastTarget = false;
    return g;
}

Node* offlineNote(const UiKit& kit, Node* parent) {
    ui::RectTransform* pill = UiKit::box(parent, "Offline", {1, 1}, {-12, -12}, {104, 36});
    quiet(UiKit::paint(pill, look::SECONDARY, 18));
    ui::RectTransform* glyph = UiKit::box(&pill->node(), "Glyph", {0, 0.5f}, {12, 0}, {20, 20});
    auto* img = quiet(glyph->node().addComponent<ui::Image>());
    img->sprite = look::icon(look::Icon::Offline);
    img->color = look::ON_DARK;
    ui::Text* t = kit.text(&pill->node(), "Text", "Offline", TextStyle::Caption, {0, 0.5f}, {38, 0}, {60, 24},
                           ui::TextAnchor::MiddleLeft, look::ON_DARK);
    t->fontSize = 16;
    pill->node().setActive(false);
    return &pill->node();
}

CarouselElement* element(const UiKit& kit, Node* wheel, int index, engine::Camera* cam) {
    Node* n = Node::create("Element" + std::to_string(index), wheel);
    // Facing the camera while the wheel stands at its start: the tilt undone.
    n->transform.setLocalEulerAngles({-TILT, 0, 0});
    n->transform.setLocalScale(Vec3(0.01f));
    n->addComponent<ui::RectTransform>()->setSizeDelta(CARD);
    auto* canvas = n->addComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::WorldSpace;
    canvas->worldCamera = cam;
    n->addComponent<ui::CanvasGroup>();
    n->addComponent<engine::BoxCollider>()->size = Vec3(CARD, 10.0f);

    ui::RectTransform* card = UiKit::fill(n, "Card");
    clickAnimation(&card->node());
    quiet(UiKit::shadow(card, 24, 20));
    quiet(UiKit::paint(card, look::WHITE, 24));
    // The name first: the element takes the first label among its children for it.
    ui::Text* name = kit.text(&card->node(), "Name", "", TextStyle::Label, {0.5f, 0}, {0, 24},
                              {CARD.x - 32, 56}, ui::TextAnchor::MiddleCenter);
    name->fontSize = 24;
    name->fontWeight = ui::FontWeight::Bold;
    ui::RectTransform* picture =
        UiKit::box(&card->node(), "Picture", {0.5f, 1}, {0, -16}, {PICTURE, PICTURE});
    quiet(picture->node().addComponent<ui::RawImage>());
    auto* e = n->addComponent<CarouselElement>();
    e->offlineCaption = offlineNote(kit, &picture->node());
    return e;
}

void wheel(MainScreens& s, Node* root, engine::Camera* cam) {
    Node* stand = Node::create("Wheel", root);
    stand->transform.setLocalEulerAngles({TILT, 0, 0});
    // The wheel moves aside with the welcome screen when the side menu pushes it.
    auto* follow = stand->addComponent<ForceCarouselFollow>();
    follow->transformToFollow = s.welcome->getComponent<ui::RectTransform>();
    follow->baseX = STAGE_X;

    Node* wheelNode = Node::create("Picker", stand);
    auto* picker = wheelNode->addComponent<CarouselPicker>();
    picker->radius = RADIUS;
    picker->rotateSpeed = 12.0f;
    picker->snapSpeed = 6.0f;
    picker->objectSpeed = 10.0f;
    picker->touchRect = s.hero;
    picker->eventCam = cam;
    auto* data = wheelNode->addComponent<CarouselData>();
    data->carouselCamera = cam;
    data->productModalView = &s.productModal->node();
    data->skuValues = carouselSkus();
    for (std::size_t i = 0; i < data->skuValues.size(); ++i) {
        element(s.kit, wheelNode, static_cast<int>(i), cam);
    }
    s.picker = picker;
    s.carousel = stand;
}

// The camera's size for the screen, the wheel in the middle of the welcome screen's hero, and what the
// selected product is just under the front card (on tall screens the hero leaves room below it), never
// lower than the footer allows.
struct Placement {
    engine::Camera* cam = nullptr;
    Node* stand = nullptr;
    CarouselPicker* picker = nullptr;
    ui::RectTransform* description = nullptr;
    ui::RectTransform* hint = nullptr;

    void place(const UiKit& k) const {
        float size = orthographicSize();
        cam->orthographicSize = size;
        if (auto* sizes = cam->getComponent<CarouselCameraMobileChange>()) {
            sizes->mobileSize = size;
            sizes->tabletSize = size;
        }
        // The hero's middle, from canvas units to the camera's world units. Tilted back, the ring's front
        // stands lower than its middle: lift it so that the ring looks centred.
        float unitsPerCanvasUnit = 2.0f * size / k.canvasSize.y;
        Vec2 centre = heroCentre(k);
        float lift = RADIUS * std::cos(TILT * engine::math::DEG2RAD) * 0.5f;
        float y = (centre.y - k.canvasSize.y * 0.5f) * unitsPerCanvasUnit + lift;
        stand->transform.setLocalPosition({STAGE_X, y, WHEEL_DEPTH});
        stand->getComponent<ForceCarouselFollow>()->offsetScale = unitsPerCanvasUnit;
        // A drag across a quarter of the screen turns the wheel by about one element.
        picker->swipe2Angle = 60.0f / std::max(1.0f, static_cast<float>(engine::Screen::width()) / 4.0f);

        if (description == nullptr || hint == nullptr) {
            return;
        }
        float canvasPerUnit = 1.0f / unitsPerCanvasUnit;
        float frontCentre = centre.y - lift * canvasPerUnit;
        float cardBottom = frontCentre - CARD.y * 0.01f * 0.5f * canvasPerUnit;
        float lowest = FOOTER + 32.0f;
        float nameBottom = std::max(lowest, cardBottom - 16.0f - description->sizeDelta().y);
        description->setAnchoredPosition({0, nameBottom});
        hint->setAnchoredPosition({0, nameBottom - 28.0f});
    }
};

} // namespace

void buildCarousel(engine::Scene& scene, MainScreens& s) {
    Node* root = scene.createRoot("Carousel");
    engine::Camera* cam = camera(root, orthographicSize());
    wheel(s, root, cam);
    s.carouselCamera = cam;
    // The welcome screen's step buttons and the selected name read the wheel.
    Node& screen = s.welcome->node();
    for (auto* step : screen.getComponentsInChildren<RotateCarouselPicker>(true)) {
        step->picker = s.picker;
    }
    for (auto* label : screen.getComponentsInChildren<getSelected>(true)) {
        label->picker = s.picker;
    }
    Placement placement;
    placement.cam = cam;
    placement.stand = s.carousel;
    placement.picker = s.picker;
    if (Node* n = screen.find("SelectedDescription")) {
        placement.description = n->getComponent<ui::RectTransform>();
    }
    if (Node* n = screen.find("Hint")) {
        placement.hint = n->getComponent<ui::RectTransform>();
    }
    UiKit::onLayout(root, [placement](const UiKit& k) { placement.place(k); });
}

} // namespace app
