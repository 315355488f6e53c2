/*
 * Takes the sprite the node's Image already shows as the start and flips from there; a current
 * sprite other than black turns to black.
 */
#include "app/screens/UIBurgerButtonHelper.h"

#include "engine/ui/Image.h"

namespace app {

void UIBurgerButtonHelper::start() {
    if (auto* image = getComponent<engine::ui::Image>()) {
        current = image->sprite;
    }
}

void UIBurgerButtonHelper::ToggleBurgerSprite() {
    current = current == black ? white : black;
    if (auto* image = getComponent<engine::ui::Image>()) {
        image->sprite = current;
    }
}

} // namespace app
