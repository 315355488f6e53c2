/*
 * Builds a small message pill and runs its display from one timer. create makes the nodes and
 * leaves the group at alpha 0; Show sets the caption, resizes the pill and restarts the timer;
 * update then turns the elapsed time into the group's alpha until the fade is over. The nodes stay
 * active throughout, and only the alpha hides them.
 */
#include "app/widgets/Toast.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

namespace ui = engine::ui;

namespace {
// The app's secondary colour (#2B363E): dark surfaces, the toast.
const engine::Color SECONDARY = engine::math::rgba8(0x2B, 0x36, 0x3E);
} // namespace

Toast* Toast::create(engine::Node& parent, float fontSize, float height, float top) {
    engine::Node* node = engine::Node::create("Toast", &parent);
    node->addComponent<ui::RectTransform>()->stretch();
    auto* toast = node->addComponent<Toast>();
    toast->group = node->addComponent<ui::CanvasGroup>();
    toast->group->blocksRaycasts = false;
    toast->group->interactable = false;

    engine::Node* pillNode = engine::Node::create("Pill", node);
    toast->pill = pillNode->addComponent<ui::RectTransform>();
    // Anchor and pivot both sit at the top centre, so the pill grows evenly to both sides and top
    // is the gap above it.
    toast->pill->setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    toast->pill->setPivot({0.5f, 1.0f});
    toast->pill->setAnchoredPosition({0.0f, -top});
    // The width is provisional; fit replaces it at the first Show, while the height stays as set
    // here.
    toast->pill->setSizeDelta({height * 4.0f, height});
    auto* background = pillNode->addComponent<ui::Image>();
    background->sprite = ui::Sprite::roundedRect();
    background->type = ui::ImageType::Sliced;
    background->color = SECONDARY;
    background->raycastTarget = false;

    engine::Node* textNode = engine::Node::create("Caption", pillNode);
    textNode->addComponent<ui::RectTransform>()->stretch();
    toast->label = textNode->addComponent<ui::Text>();
    toast->label->fontSize = fontSize;
    toast->label->alignment = ui::TextAnchor::MiddleCenter;
    toast->label->wrap = false;
    toast->label->color = engine::Color{1.0f};

    toast->group->setAlpha(0.0f);
    return toast;
}

const std::string& Toast::text() const {
    // The function returns a reference, so the empty text needs an object that outlives the call.
    static const std::string none;
    return label != nullptr ? label->text : none;
}

void Toast::Show(const std::string& text) {
    if (label != nullptr) {
        label->text = text;
    }
    // Measures the label, so it has to follow the change of text.
    fit();
    mShownFor = 0.0f;
    mShowing = true;
    if (group != nullptr) {
        group->setAlpha(1.0f);
    }
}

// The pill hugs its caption, within the canvas's width.
void Toast::fit() {
    if (pill == nullptr || label == nullptr) {
        return;
    }
    const float width = label->preferredSize().x + 2.0f * padding;
    const ui::RectTransform* area = pill->parentRect();
    // With margin and padding at 16, a canvas 400 wide leaves 368, and a caption of 100 makes a
    // pill of 132. Without a positive room the width is not capped.
    const float room = area != nullptr ? area->size().x - 2.0f * margin : 0.0f;
    pill->setSizeDelta({room > 0.0f ? std::min(width, room) : width, pill->sizeDelta().y});
}

void Toast::update() {
    if (!mShowing) {
        return;
    }
    mShownFor += engine::Time::deltaTime();
    const float fading = mShownFor - showSeconds;
    float alpha = 1.0f;
    // Tested first, so a fadeSeconds of 0 hides the toast at once and never reaches the division
    // below. With the defaults, 2.15 s gives alpha 0.5 and 2.3 s ends the fade.
    if (fading >= fadeSeconds) {
        alpha = 0.0f;
        mShowing = false;
    } else if (fading > 0.0f) {
        alpha = 1.0f - fading / fadeSeconds;
    }
    if (group != nullptr) {
        group->setAlpha(alpha);
    }
}

void Toast::remapReferences(const engine::CloneMap& map) {
    map.remap(pill);
    map.remap(label);
    map.remap(group);
}

} // namespace app
