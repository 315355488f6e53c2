/*
 * Recolours its label when the background changes.
 */
#include "app/theme/UIBackgroundColorText.h"

#include "app/theme/TextColors.h"
#include "engine/ui/Text.h"

namespace app {

void UIBackgroundColorText::awake() {
    if (text == nullptr) {
        text = getComponent<engine::ui::Text>();
    }
}

void UIBackgroundColorText::OnBackgroundColorChanged(BackgroundColor color) {
    if (text != nullptr) {
        // The test is an equality of two flags: White with contrast, or Grey without it, gives
        // defaultGrey; the two mixed cases give white.
        text->color = (color == BackgroundColor::White) == contrastToBackground ? TextColors::defaultGrey
                                                                                : TextColors::white;
    }
}

void UIBackgroundColorText::remapReferences(const engine::CloneMap& map) {
    map.remap(text);
}

} // namespace app
