#pragma once

#include "app/theme/BackgroundColorFollower.h"
#include "engine/ui/UIBehaviour.h"

#include <memory>

namespace engine::ui {
class Image;
struct Sprite;
} // namespace engine::ui

namespace app {

// An image with one picture for the dark background and another for the light one.
class ChangeSpriteOnBGChange
    : public engine::ui::UIBehaviour<ChangeSpriteOnBGChange, BackgroundColorFollower> {
public:
    std::shared_ptr<engine::ui::Sprite> spriteForDarkBG;
    std::shared_ptr<engine::ui::Sprite> spriteForLightBG;
    engine::ui::Image* img = nullptr;

    void ChangeSprite(BackgroundColor bg);
    void OnBackgroundColorChanged(BackgroundColor color) override { ChangeSprite(color); }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
};

} // namespace app
