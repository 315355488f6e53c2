/*
 * Reacts to a background change by tinting its image or by exchanging the image's sprite for its
 * namesake.
 */
#include "app/theme/UIBackgroundColorSprite.h"

#include "app/theme/ThemeSprites.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace app {

void UIBackgroundColorSprite::awake() {
    if (image == nullptr) {
        image = getComponent<engine::ui::Image>();
    }
}

void UIBackgroundColorSprite::OnBackgroundColorChanged(BackgroundColor color) {
    if (image == nullptr) {
        return;
    }
    const bool white = color == BackgroundColor::White;
    if (overrideColor) {
        // With contrast, White gives true == true and so greyColor, Grey gives false == true and
        // so whiteColor; without contrast the two swap.
        image->color = white == contrast ? greyColor : whiteColor;
        return;
    }
    if (image->sprite == nullptr) {
        return;
    }
    // The current sprite's name is the key, so both versions must share it; a failed load keeps
    // the old sprite.
    const std::string path = std::string("UI/") + toString(color) + "/" + image->sprite->name;
    if (auto sprite = ThemeSprites::load(path)) {
        image->sprite = std::move(sprite);
    } else {
        engine::Log::warning("No sprite at " + path);
    }
}

void UIBackgroundColorSprite::remapReferences(const engine::CloneMap& map) {
    map.remap(image);
}

} // namespace app
