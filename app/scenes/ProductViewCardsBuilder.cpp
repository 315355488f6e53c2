// The cards over the product view's 3D view, in the lower left corner of a wide screen (along the bottom of
// a phone's), where the control panel leaves the view free: the chosen component's info window, the
// satellite's info and the band's info. And the badge under the header that names what the view shows,
// antenna or satellite, with the signal rippling behind it while the antenna tracks.
//
//   +--------------------------------------------------------------+
//   | (<-) SeaTrack 60              ((o)) Antenna                  |  header; badge at the top centre
//   |                                                      [tab]   |
//   |   +------------------------+                                 |
//   |   | Reflector          (x) |                                 |  a card, bottom left
//   |   | . Offset-free ...      |                                 |
//   |   +------------------------+                                 |
//   +--------------------------------------------------------------+
//
// Sections: a card's parts, the component window, the satellite card, the band card, the badge,
// buildProductViewCards.

#include "app/scenes/ProductViewBuild.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/simulation/RippleEffect.h"
#include "app/simulation/SatelliteBandInfoWindow.h"
#include "app/simulation/SatelliteInfoWindow.h"
#include "app/simulation/SwapImage.h"
#include "app/simulation/UIChooseSatellite.h"
#include "app/viewer/UIComponentManager.h"
#include "app/viewer/UIInfoComponentWindow.h"
#include "app/widgets/SnapSlider.h"
#include "engine/core/Curve.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float CARD_WIDE = 360.0f;
constexpr float CARD_HEADER = 56.0f;
constexpr float FACT_ROW = 28.0f;

// --- A card's parts
// ------------------------------------------------------------------------------------------

// Where the cards stand: their lower left corner, and their width.
struct CardPlace {
    Vec2 anchor;
    Vec2 pos;
    float width;
};

CardPlace cardPlace(const ProductViewBuild& b) {
    const UiKit& kit = b.s.kit;
    // Above the gesture hint.
    const float bottom = kit.margin + 32.0f;
    if (kit.narrow) {
        return {{0.5f, 0}, {0, bottom}, kit.canvasSize.x - 2.0f * kit.margin};
    }
    return {{0, 0}, {kit.margin, bottom}, CARD_WIDE};
}

ui::RectTransform* card(ProductViewBuild& b, Node* parent, const std::string& name, float height) {
    const CardPlace place = cardPlace(b);
    ui::RectTransform* rt = b.pv.floatingCard(parent, name, place.anchor, place.pos, {place.width, height});
    return rt;
}

ui::Text* heading(ProductViewBuild& b, Node* cardNode, float width) {
    return b.s.kit.text(cardNode, "Heading", "", TextStyle::Heading, {0, 1}, {16, -12}, {width - 80, 32});
}

ui::Button* closeButton(ProductViewBuild& b, Node* cardNode) {
    return b.s.kit.iconButton(cardNode, "Close", look::Icon::Close, {1, 1}, {-4, -4}, false);
}

// A caption and its value on one line; the value's label is returned.
ui::Text* fact(ProductViewBuild& b, Node* cardNode, const std::string& caption, float y, float width,
               float height = FACT_ROW) {
    const UiKit& kit = b.s.kit;
    const float captionWidth = kit.narrow ? 104.0f : 128.0f;
    kit.text(cardNode, caption, caption, TextStyle::Label, {0, 1}, {16, y}, {captionWidth, FACT_ROW},
             ui::TextAnchor::UpperLeft, look::MUTED);
    // Values stand at the right edge, where a leading blank (the frequency's) makes no step.
    ui::Text* value =
        kit.text(cardNode, caption + "Value", "", TextStyle::Label, {0, 1}, {16 + captionWidth, y},
                 {width - 32 - captionWidth, height}, ui::TextAnchor::UpperRight);
    value->wrap = true;
    return value;
}

// --- The component window
// ------------------------------------------------------------------------------------

void componentWindow(ProductViewBuild& b, Node* parent) {
    const UiKit& kit = b.s.kit;
    const CardPlace place = cardPlace(b);
    ui::RectTransform* rt = card(b, parent, "ComponentInfo", 160);
    auto* window = rt->node().addComponent<UIInfoComponentWindow>();
    window->SatellitePartField = heading(b, &rt->node(), place.width);
    window->SatellitePartField->overflow = ui::TextOverflow::Ellipsis;
    window->headerHeight = CARD_HEADER;
    // The text ends in a line break, which leaves a line's room below it.
    window->footerHeight = 4.0f;
    window->maxHeight = kit.narrow ? kit.canvasSize.y * 0.4f : 320.0f;
    window->mobilePosition = place.pos;
    closeButton(b, &rt->node())->OnClick.bind([] {
        if (UIComponentManager* labels = UIComponentManager::Instance) {
            labels->OnDisableTextBox();
        }
    });
    // The bullet points scroll inside the card when they are longer than it.
    ui::RectTransform* viewport = UiKit::fill(&rt->node(), "Scroll", 0, 0, 0, CARD_HEADER);
    viewport->node().addComponent<ui::Image>()->color = Color(1, 1, 1, 0);
    viewport->node().addComponent<ui::RectMask>();
    auto* scroll = viewport->node().addComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ui::MovementType::Clamped;
    ui::RectTransform* content = ProductViewKit::stackItem(&viewport->node(), "Content", 100);
    scroll->content = content;
    ui::Text* body = kit.text(&content->node(), "Body", "", TextStyle::Body, {0, 1}, {16, 0}, {0, 100},
                              ui::TextAnchor::UpperLeft);
    if (auto* brt = body->getComponent<ui::RectTransform>()) {
        brt->setAnchors({0, 1}, {1, 1});
        brt->setSizeDelta({-32, 100});
        brt->setAnchoredPosition({0, 0});
        brt->setPivot({0.5f, 1});
    }
    body->overflow = ui::TextOverflow::Overflow;
    window->BulletTextField = body;
    window->scroll = scroll;
    window->content = content;
    b.view->componentInfo = &rt->node();
    rt->node().setActive(false);
}

// --- The satellite card
// ----------------------------------------------------------------------------------------

void satelliteCard(ProductViewBuild& b, Node* parent) {
    const float width = cardPlace(b).width;
    ui::RectTransform* rt = card(b, parent, "SatelliteInfo", CARD_HEADER + 3 * FACT_ROW + 3 * 22 + 16);
    auto* window = rt->node().addComponent<SatelliteInfoWindow>();
    ui::Text* title = heading(b, &rt->node(), width);
    title->text = "Satellite";
    float y = -CARD_HEADER;
    window->NameField = fact(b, &rt->node(), "Name", y, width);
    window->OperatorField = fact(b, &rt->node(), "Operator", y -= FACT_ROW, width);
    window->TypeField = fact(b, &rt->node(), "Type", y -= FACT_ROW, width);
    window->ServicesField = fact(b, &rt->node(), "Services", y -= FACT_ROW, width, 3 * 22);
    SnapSlider* satView = b.view->satelliteViewSlider;
    closeButton(b, &rt->node())->OnClick.bind([satView] {
        if (satView != nullptr) {
            satView->setIsOn(false);
        }
    });
    b.view->satInfo = window;
}

// --- The band card
// ---------------------------------------------------------------------------------------------

void bandCard(ProductViewBuild& b, Node* parent) {
    const float width = cardPlace(b).width;
    ui::RectTransform* rt = card(b, parent, "BandInfo", CARD_HEADER + 4 * FACT_ROW + 12);
    auto* window = rt->node().addComponent<SatelliteBandInfoWindow>();
    window->BandNameField = heading(b, &rt->node(), width);
    float y = -CARD_HEADER;
    window->GHzField = fact(b, &rt->node(), "Frequency", y, width);
    window->BandWidthField = fact(b, &rt->node(), "Bandwidth", y -= FACT_ROW, width);
    window->RainField = fact(b, &rt->node(), "Rain fade", y -= FACT_ROW, width);
    window->AvailabilityField = fact(b, &rt->node(), "Coverage", y -= FACT_ROW, width);
    Node* bands = b.view->lookAtSpecificSatelliteSlider;
    auto* chooser = bands != nullptr ? bands->getComponent<UIChooseSatellite>() : nullptr;
    if (chooser != nullptr) {
        chooser->satelliteBandInfoWindow = window;
    }
    Node* self = &rt->node();
    closeButton(b, self)->OnClick.bind([chooser, self] {
        if (chooser != nullptr) {
            chooser->CloseWindow();
        }
        self->setActive(false);
    });
    b.view->satelliteBandViewInfo = self;
    self->setActive(false);
}

// --- The badge
// -------------------------------------------------------------------------------------------------

void badge(ProductViewBuild& b, Node* parent) {
    const UiKit& kit = b.s.kit;
    UIProductViewScreen* view = b.view;
    // Under the product's name, which it is about.
    const float left = kit.margin + look::TOUCH + 16.0f;
    ui::RectTransform* pill = UiKit::box(parent, "Badge", {0, 1}, {left, -b.headerHeight - 12.0f}, {148, 48});
    ui::RectTransform* faceRect = UiKit::fill(&pill->node(), "Face");
    ui::Image* face = UiKit::paint(faceRect, look::SURFACE, 24);
    UiKit::shadow(faceRect, 24, 8.0f);
    auto* tap = pill->node().addComponent<ui::Button>();
    tap->targetGraphic = face;
    UiKit::tintStates(*tap);

    ui::RectTransform* icon = UiKit::box(&pill->node(), "Icon", {0, 0.5f}, {4, 0}, {40, 40});
    // The signal: rings that grow out of the icon and fade.
    ui::RectTransform* rings = UiKit::fill(&icon->node(), "Ripples");
    Node* templates = Node::create("Templates", &pill->node());
    templates->setActive(false);
    ui::RectTransform* ring = UiKit::box(templates, "Ripple", {0.5f, 0.5f}, {0, 0}, {40, 40});
    auto* ringImage = ring->node().addComponent<ui::Image>();
    ringImage->sprite = ui::Sprite::ring();
    ringImage->raycastTarget = false;
    auto* ripple = rings->node().addComponent<RippleEffect>();
    ripple->rippleTemplate = &ring->node();
    ripple->startClr = look::PRIMARY * Color(1, 1, 1, 0);
    ripple->pressedClr = look::PRIMARY;
    ripple->fadeCurve = engine::Curve::linear(0.0f, 0.6f, 1.0f, 0.0f);
    ripple->scaleFactor = 1.8f;

    ui::RectTransform* disc = UiKit::box(&icon->node(), "Disc", {0.5f, 0.5f}, {0, 0}, {40, 40});
    auto* discImage = disc->node().addComponent<ui::Image>();
    discImage->sprite = ui::Sprite::circle();
    discImage->raycastTarget = false;
    auto glyph = [&](const char* name, look::Icon which) {
        ui::RectTransform* g = UiKit::box(&icon->node(), name, {0.5f, 0.5f}, {0, 0}, {24, 24});
        auto* img = g->node().addComponent<ui::Image>();
        img->sprite = look::icon(which);
        img->color = look::WHITE;
        img->raycastTarget = false;
        return &g->node();
    };
    auto* swap = pill->node().addComponent<SwapImage>();
    swap->AntImage = glyph("AntennaGlyph", look::Icon::Antenna);
    swap->SatImage = glyph("SatelliteGlyph", look::Icon::Satellite);
    swap->AntColor = look::SECONDARY;
    swap->SatColor = look::PRIMARY_PRESSED;
    swap->bgImg = discImage;
    swap->txt = kit.text(&pill->node(), "Text", "", TextStyle::Label, {0, 0.5f}, {56, 0}, {100, 32});
    swap->txt->fontWeight = ui::FontWeight::Bold;
    swap->SwapSat(true);

    // Shown while the antenna tracks and its view can flip; a tap flips it.
    Node* self = &pill->node();
    auto refresh = [view, self] {
        const bool flippable = view->satelliteView != nullptr && view->satelliteView->activeSelf() &&
                               view->satelliteSliderArea != nullptr &&
                               view->satelliteSliderArea->activeSelf();
        self->setActive(flippable && view->satelliteSlider != nullptr && view->satelliteSlider->isOn());
    };
    view->satelliteSlider->OnValueChanged.add([refresh](bool) { refresh(); });
    view->OnModelChanged.add([refresh](Node*) { refresh(); });
    view->satelliteViewSlider->OnValueChanged.add([swap](bool on) { swap->SwapSat(!on); });
    SnapSlider* satView = view->satelliteViewSlider;
    tap->OnClick.bind([satView] { satView->setIsOn(!satView->isOn()); });
    self->setActive(false);
}

} // namespace

// --- buildProductViewCards
// -------------------------------------------------------------------------------------

// After the control panel, whose switches the cards use; the cards' node stands before it, under it.
void buildProductViewCards(ProductViewBuild& b) {
    Node* parent = b.view->activeView->find("Cards");
    componentWindow(b, parent);
    satelliteCard(b, parent);
    bandCard(b, parent);
    badge(b, parent);
}

} // namespace app
