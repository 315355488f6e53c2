#include "app/browsing/UIModalProductSelector.h"

#include "app/shared/ModelInfo.h"
#include "app/viewer/ModelManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Texture.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

void UIModalProductSelector::awake() {
    animator = getComponent<engine::Animator>();
    if (engine::Node* parent = node().parent()) {
        glg = parent->getComponentInParent<engine::ui::GridLayoutGroup>();
    }
}

void UIModalProductSelector::start() {
    if (auto* button = getComponent<engine::ui::Button>()) {
        button->OnClick.add([this] { OnProductSelected(); });
    }
}

void UIModalProductSelector::Bind(int recordIndex, const ModelInfo& record,
                                  std::shared_ptr<engine::Texture> picture, bool online) {
    index = recordIndex;
    modelIsStoredInCache = record.size > 0;
    node().name = record.assetName;
    if (productText != nullptr && productText->text != record.assetName) {
        productText->text = record.assetName;
    }
    if (image != nullptr && image->texture != picture) {
        image->texture = std::move(picture);
    }
    applyAlpha(online);
    ChangeImageSize();
}

void UIModalProductSelector::applyAlpha(bool online) {
    bool available = modelIsStoredInCache || online;
    float a = available ? 1.0f : UNAVAILABLE_ALPHA;
    if (image != nullptr) {
        image->color.a = a;
    }
    if (productText != nullptr) {
        productText->color.a = a;
    }
    if (offlineNote != nullptr) {
        offlineNote->setActive(!available);
    }
}

void UIModalProductSelector::ChangeImageSize() {
    if (node().activeInHierarchy()) {
        startRoutine(ChangeImageSizeRoutine());
    }
}

engine::Routine UIModalProductSelector::ChangeImageSizeRoutine() {
    if (image == nullptr || glg == nullptr) {
        co_return;
    }
    float maxHeight = PICTURE_SHARE * glg->cellSize.y;
    auto* picture = image->getComponent<engine::ui::RectTransform>();
    engine::Node* frameNode = image->node().parent();
    auto* frame = frameNode != nullptr ? frameNode->getComponent<engine::ui::RectTransform>() : nullptr;
    if (frame == nullptr || picture == nullptr) {
        co_return;
    }
    frame->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, maxHeight);
    co_await engine::endOfFrame();
    if (!image->texture) {
        co_return;
    }
    // Fitted into the frame each time, so that a button given another product starts afresh.
    engine::Vec2 texture{static_cast<float>(image->texture->width()),
                         static_cast<float>(image->texture->height())};
    picture->setSizeDelta(fitPicture(frame->size(), texture, maxHeight));
}

engine::Vec2 UIModalProductSelector::fitPicture(engine::Vec2 rect, engine::Vec2 texture, float maxHeight) {
    if (texture.x <= 0.0f || texture.y <= 0.0f) {
        return rect;
    }
    float r = texture.y / texture.x;
    if (r > 1.0f) {
        return {rect.y * texture.x / texture.y, rect.y};
    }
    float width = rect.x * r > maxHeight ? maxHeight / r : rect.x;
    return {width, width * r};
}

void UIModalProductSelector::OnProductSelected() {
    if (animator != nullptr) {
        animator->setTrigger("Pressed");
    }
    bool stored = modelIsStoredInCache;
    if (onSelected) {
        onSelected(index, stored);
    }
    if (ModelManager* models = ModelManager::Find()) {
        models->currentModelExistLocal = stored;
    }
}

void UIModalProductSelector::remapReferences(const engine::CloneMap& map) {
    map.remap(productText);
    map.remap(image);
    map.remap(offlineNote);
    map.remap(animator);
    map.remap(glg);
}

} // namespace app
