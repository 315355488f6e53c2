#include "app/simulation/SatelliteCanvasGroup.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/NorthFinder.h"
#include "app/simulation/SatelliteDisplay.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/viewer/CameraManager.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float LINE = 12.0f;
constexpr float PADDING = 10.0f;
// The look's text colour on the white label, and its muted line.
const engine::Color TEXT = engine::math::rgba8(0x32, 0x32, 0x32);
const engine::Color LINE_COLOUR = engine::math::rgba8(0x32, 0x32, 0x32, 150);

// A white pill with a caption centred on it; returns the text.
ui::Text* pill(engine::Node& parent, float fontSize) {
    auto* image = parent.addComponent<ui::Image>();
    image->sprite = ui::Sprite::roundedRect();
    image->type = ui::ImageType::Sliced;
    image->raycastTarget = false;
    engine::Node* textNode = engine::Node::create("Text", &parent);
    textNode->addComponent<ui::RectTransform>()->stretch();
    auto* text = textNode->addComponent<ui::Text>();
    text->fontSize = fontSize;
    text->alignment = ui::TextAnchor::MiddleCenter;
    text->wrap = false;
    text->color = TEXT;
    return text;
}

ui::RectTransform* anchoredBottomLeft(engine::Node& node, Vec2 pivot, Vec2 size) {
    auto* rect = node.addComponent<ui::RectTransform>();
    rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->setPivot(pivot);
    rect->setSizeDelta(size);
    return rect;
}

void fitWidth(ui::RectTransform* rect, const ui::Text* text) {
    rect->setSizeDelta({text->preferredSize().x + 2.0f * PADDING, rect->sizeDelta().y});
}

} // namespace

SatelliteCanvasGroup* SatelliteCanvasGroup::create(engine::Node& canvas, SatelliteDisplay& display) {
    engine::Node* root = engine::Node::create("SatelliteName", &canvas);
    root->addComponent<ui::RectTransform>()->stretch();
    auto* c = root->addComponent<SatelliteCanvasGroup>();
    c->display = &display;

    engine::Node* labelNode = engine::Node::create("Label", root);
    c->label = anchoredBottomLeft(*labelNode, {0.5f, 0.0f}, {96.0f, 24.0f});
    c->labelGroup = labelNode->addComponent<ui::CanvasGroup>();
    c->labelGroup->blocksRaycasts = false;
    c->labelText = pill(*labelNode, 12.0f);
    engine::Node* line = engine::Node::create("Line", labelNode);
    auto* lineRect = line->addComponent<ui::RectTransform>();
    lineRect->setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    lineRect->setPivot({0.5f, 1.0f});
    lineRect->setSizeDelta({1.0f, LINE});
    auto* lineImage = line->addComponent<ui::Image>();
    lineImage->color = LINE_COLOUR;
    lineImage->raycastTarget = false;

    engine::Node* captionNode = engine::Node::create("Caption", root);
    c->caption = anchoredBottomLeft(*captionNode, {0.5f, 1.0f}, {160.0f, 36.0f});
    c->captionGroup = captionNode->addComponent<ui::CanvasGroup>();
    c->captionGroup->blocksRaycasts = false;
    c->captionText = pill(*captionNode, 15.0f);
    c->labelGroup->setAlpha(0.0f);
    c->captionGroup->setAlpha(0.0f);
    return c;
}

void SatelliteCanvasGroup::remapReferences(const engine::CloneMap& map) {
    map.remap(display);
    map.remap(nameShownBy);
    map.remap(labelGroup);
    map.remap(label);
    map.remap(labelText);
    map.remap(captionGroup);
    map.remap(caption);
    map.remap(captionText);
}

void SatelliteCanvasGroup::start() {
    mAlpha = SatelliteScaler::LabelAlpha;
    mAlphaListener = SatelliteScaler::OnLabelAlpha.connect(this, &SatelliteCanvasGroup::onAlpha);
    if (NorthFinder* finder = NorthFinder::Instance) {
        mIndexListener = finder->OnChangedSatIndex.connect(this, &SatelliteCanvasGroup::SetName);
    }
    SetName();
}

void SatelliteCanvasGroup::onAlpha(float alpha) {
    mAlpha = alpha;
}

float SatelliteCanvasGroup::labelAlpha() const {
    return mAlpha;
}

void SatelliteCanvasGroup::SetName() {
    if (display == nullptr) {
        return;
    }
    const std::string name = display->displayName();
    for (auto [text, rect] : {std::pair{labelText, label}, std::pair{captionText, caption}}) {
        if (text != nullptr && text->text != name) {
            text->text = name;
            fitWidth(rect, text);
        }
    }
}

void SatelliteCanvasGroup::lateUpdate() {
    float shown = 0.0f;
    Vec2 top{0.0f};
    Vec2 bottom{0.0f};
    const CameraManager* cameras = CameraManager::Instance();
    const engine::Camera* camera = cameras != nullptr ? cameras->activeCamera() : engine::Camera::main();
    engine::Node* model = display != nullptr ? display->model() : nullptr;
    const ViewerSurroundings& around = ViewerSurroundings::of(app());
    const bool viewerShown = around.productScreenShown() && !around.viewerCovered();
    if (viewerShown && camera != nullptr && model != nullptr && model->activeInHierarchy()) {
        SetName();
        // Where the satellite is on the screen: the box of its parts' corners, all in front of the camera.
        Vec2 lo{1e9f};
        Vec2 hi{-1e9f};
        bool inFront = true;
        for (const auto* renderer : model->getComponentsInChildren<engine::MeshRenderer>(false)) {
            const engine::Bounds b = renderer->worldBounds();
            for (int i = 0; i < 8 && inFront; ++i) {
                const Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                  (i & 4) ? b.max.z : b.min.z};
                const Vec3 s = camera->worldToScreenPoint(corner);
                inFront = s.z > 0.0f;
                lo = glm::min(lo, Vec2(s));
                hi = glm::max(hi, Vec2(s));
            }
        }
        const Vec2 screen{static_cast<float>(engine::Screen::width()),
                          static_cast<float>(engine::Screen::height())};
        const bool onScreen =
            inFront && lo.x <= hi.x && hi.x >= 0.0f && lo.x <= screen.x && hi.y >= 0.0f && lo.y <= screen.y;
        if (onScreen) {
            shown = 1.0f;
            const float centre = 0.5f * (lo.x + hi.x);
            top = {centre, hi.y};
            bottom = {centre, lo.y};
        }
    }
    const auto* canvas = node().getComponentInParent<ui::Canvas>();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    if (label != nullptr) {
        label->setAnchoredPosition(top / scale + Vec2(0.0f, gap + LINE));
    }
    if (caption != nullptr) {
        // Kept on the screen when the satellite fills it.
        const float lowest = caption->sizeDelta().y + gap;
        caption->setAnchoredPosition({bottom.x / scale, std::max(bottom.y / scale - gap, lowest)});
    }
    const FlipToSatellite* flip = FlipToSatellite::Instance;
    const bool satelliteView =
        flip != nullptr && flip->flipped && (nameShownBy == nullptr || !nameShownBy->activeInHierarchy());
    if (labelGroup != nullptr) {
        labelGroup->setAlpha(shown * mAlpha);
    }
    if (captionGroup != nullptr) {
        captionGroup->setAlpha(satelliteView ? shown * (1.0f - mAlpha) : 0.0f);
    }
}

} // namespace app
