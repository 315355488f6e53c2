/*
 * Picks the image's sprite by background: White takes the light one, any other colour the dark
 * one. An image assigned before awake is kept.
 */
#include "app/theme/ChangeSpriteOnBGChange.h"

#include "engine/ui/Image.h"

namespace app {

void ChangeSpriteOnBGChange::awake() {
    if (img == nullptr) {
        img = getComponent<engine::ui::Image>();
    }
}

void ChangeSpriteOnBGChange::ChangeSprite(BackgroundColor bg) {
    if (img != nullptr) {
        img->sprite = bg == BackgroundColor::White ? spriteForLightBG : spriteForDarkBG;
    }
}

void ChangeSpriteOnBGChange::remapReferences(const engine::CloneMap& map) {
    map.remap(img);
}

} // namespace app
