#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine::ui {
struct Sprite;
}

namespace app {

// Swaps the menu button's picture between two sprites.
class UIBurgerButtonHelper : public engine::Behaviour<UIBurgerButtonHelper> {
public:
    std::shared_ptr<engine::ui::Sprite> black;
    std::shared_ptr<engine::ui::Sprite> white;
    std::shared_ptr<engine::ui::Sprite> current;

    void ToggleBurgerSprite();

private:
    void start() override;
};

} // namespace app
