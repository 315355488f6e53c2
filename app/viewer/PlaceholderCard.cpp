#include "app/viewer/PlaceholderCard.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

namespace ui = engine::ui;

namespace {
// Muted body text: the look's text colour at 60 %.
const engine::Color MUTED = engine::math::rgba8(0x32, 0x32, 0x32, 153);
} // namespace

PlaceholderCard* PlaceholderCard::create(engine::Node& parent) {
    engine::Node* node = engine::Node::create("OfflineCard", &parent);
    auto* rect = node->addComponent<ui::RectTransform>();
    rect->setSizeDelta({320.0f, 320.0f});
    auto* card = node->addComponent<PlaceholderCard>();
    card->background = node->addComponent<ui::Image>();
    card->background->sprite = ui::Sprite::roundedRect();
    card->background->type = ui::ImageType::Sliced;
    card->background->raycastTarget = false;
    card->background->setEnabled(false);

    card->picture = engine::Node::create("PlaceholderImage", node);
    auto* pictureRect = card->picture->addComponent<ui::RectTransform>();
    pictureRect->setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    pictureRect->setPivot({0.5f, 1.0f});
    pictureRect->setAnchoredPosition({0.0f, -card->padding});
    card->picture->addComponent<ui::RawImage>()->raycastTarget = false;
    card->picture->setActive(false);

    engine::Node* captionNode = engine::Node::create("Caption", node);
    auto* captionRect = captionNode->addComponent<ui::RectTransform>();
    captionRect->setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    captionRect->setPivot({0.5f, 0.0f});
    captionRect->setAnchoredPosition({0.0f, card->padding});
    captionRect->setSizeDelta({-2.0f * card->padding, card->captionHeight});
    card->caption = captionNode->addComponent<ui::Text>();
    card->caption->text = CAPTION;
    card->caption->fontSize = 14.0f;
    card->caption->alignment = ui::TextAnchor::MiddleCenter;
    card->caption->wrap = true;
    card->caption->lineSpacing = 1.2f;
    card->caption->color = MUTED;
    captionNode->setActive(false);
    return card;
}

void PlaceholderCard::remapReferences(const engine::CloneMap& map) {
    map.remap(picture);
    map.remap(background);
    map.remap(caption);
}

void PlaceholderCard::lateUpdate() {
    const bool shown = picture != nullptr && picture->activeSelf();
    if (background != nullptr) {
        background->setEnabled(shown);
    }
    if (caption != nullptr) {
        caption->node().setActive(shown);
    }
    if (!shown) {
        return;
    }
    auto* pictureRect = picture->getComponent<ui::RectTransform>();
    auto* cardRect = getComponent<ui::RectTransform>();
    const ui::RectTransform* area = cardRect != nullptr ? cardRect->parentRect() : nullptr;
    if (pictureRect == nullptr || area == nullptr) {
        return;
    }
    // (1, h/w) is how the model manager hands over the picture's aspect.
    const engine::Vec2 given = pictureRect->sizeDelta();
    if (given.x <= 1.0f && given.y > 0.0f) {
        mAspect = given.y;
    }
    const engine::Vec2 room = area->size() - engine::Vec2(2.0f * margin);
    const float byWidth = room.x - 2.0f * padding;
    const float byHeight = (room.y - captionHeight - 3.0f * padding) / mAspect;
    const float width = std::max(16.0f, std::min({byWidth, byHeight, maxPictureWidth}));
    pictureRect->setSizeDelta({width, width * mAspect});
    cardRect->setSizeDelta({width + 2.0f * padding, width * mAspect + captionHeight + 3.0f * padding});
}

} // namespace app
