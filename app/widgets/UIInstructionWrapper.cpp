/*
 * Fills three gesture entries with a picture and a text chosen by the device's input mode. awake
 * looks the text components up once; start then picks the touch or the mouse set and hands it to
 * show, which relies on those cached pointers. Unset nodes, images and texts are skipped.
 */
#include "app/widgets/UIInstructionWrapper.h"

#include "app/shared/DeviceInfo.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app {

namespace {
// When a node holds several texts, the last in the returned order wins. Null comes back for a null
// node or when there are none, and show skips it.
engine::ui::Text* lastText(engine::Node* n) {
    if (n == nullptr) {
        return nullptr;
    }
    auto texts = n->getComponentsInChildren<engine::ui::Text>(true);
    return texts.empty() ? nullptr : texts.back();
}
} // namespace

void UIInstructionWrapper::awake() {
    mRotateText = lastText(rotate);
    mZoomText = lastText(zoom);
    mPanText = lastText(pan);
}

void UIInstructionWrapper::start() {
    if (DeviceInfo::TouchMode) {
        show(touch, touch_rotate, touch_zoom, touch_pan);
        return;
    }
    show(mouse, mouse_rotate, mouse_zoom, mouse_pan);
    for (engine::ui::Image* img : {satellite, movement, dome}) {
        if (img != nullptr) {
            // Deactivates the node that carries the image, not just the image component.
            img->node().setActive(false);
        }
    }
}

void UIInstructionWrapper::show(const std::array<std::shared_ptr<engine::ui::Sprite>, 3>& sprites,
                                const std::string& r, const std::string& z, const std::string& p) {
    engine::Node* nodes[3] = {rotate, zoom, pan};
    engine::ui::Text* texts[3] = {mRotateText, mZoomText, mPanText};
    const std::string* labels[3] = {&r, &z, &p};
    for (int i = 0; i < 3; ++i) {
        if (nodes[i] != nullptr) {
            if (auto* img = nodes[i]->getComponentInChildren<engine::ui::Image>(true)) {
                img->sprite = sprites[static_cast<std::size_t>(i)];
            }
        }
        if (texts[i] != nullptr) {
            texts[i]->text = *labels[i];
        }
    }
}

void UIInstructionWrapper::remapReferences(const engine::CloneMap& map) {
    map.remap(rotate);
    map.remap(zoom);
    map.remap(pan);
    map.remap(satellite);
    map.remap(movement);
    map.remap(dome);
}

} // namespace app
