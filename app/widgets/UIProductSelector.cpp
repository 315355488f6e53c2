/*
 * Ties one product button to its index: a click passes the index to onSelected, and
 * OnProductChanged restyles the label by comparing the shown index with its own. The click
 * listener is added in onEnable and removed in onDisable. Enabling also looks up a picture by the
 * label's text, so the text has to be set before then.
 */
#include "app/widgets/UIProductSelector.h"

#include "engine/assets/ResourceLoaders.h"
#include "engine/assets/Texture.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <string>

namespace app {

namespace {

// Inner blanks stay, so "  Sea Dish " gives "Sea Dish". All-blank text returns early, since substr
// would throw on npos.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

void UIProductSelector::onEnable() {
    if (button != nullptr) {
        mClick = button->OnClick.add([this] { OnProductSelected(); });
    }
    // A built-in picture of the product where the app carries one; the strip reads fine without.
    if (image != nullptr && productText != nullptr) {
        const std::string name = trimmed(productText->text);
        if (!name.empty()) {
            if (auto texture = engine::Resources::load<engine::Texture>("Product Images/" + name)) {
                image->texture = texture;
            }
        }
    }
    // An image without a picture would draw a white square.
    if (image != nullptr) {
        // A texture assigned beforehand also counts, so it stays visible when the lookup finds
        // nothing.
        image->node().setActive(image->texture != nullptr);
    }
}

void UIProductSelector::onDisable() {
    if (button != nullptr) {
        button->OnClick.remove(mClick);
    }
}

void UIProductSelector::OnProductSelected() {
    if (onSelected) {
        onSelected(index);
    }
}

void UIProductSelector::OnProductChanged(int shownIndex) {
    // Recorded before the null check, so highlighted() is right even without a label.
    mHighlighted = shownIndex == index;
    if (productText == nullptr) {
        return;
    }
    productText->color =
        mHighlighted ? engine::math::rgba8(0, 183, 251, 255) : engine::math::rgba8(25, 25, 25, 255);
    productText->fontWeight = mHighlighted ? boldFont : lightFont;
}

void UIProductSelector::remapReferences(const engine::CloneMap& map) {
    map.remap(productText);
    map.remap(image);
    map.remap(button);
}

} // namespace app
