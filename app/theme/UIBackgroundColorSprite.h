#pragma once

#include "app/theme/BackgroundColorFollower.h"
#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {
class Image;
}

namespace app {

// An image on the 3D view that stays visible on either background: tinted (overrideColor; with contrast it
// is dark on white and light on grey), or swapped for the built-in sprite of the same name drawn for that
// background ("UI/Grey/<name>", "UI/White/<name>").
class UIBackgroundColorSprite
    : public engine::ui::UIBehaviour<UIBackgroundColorSprite, BackgroundColorFollower> {
public:
    engine::ui::Image* image = nullptr;
    bool overrideColor = false;
    bool contrast = true;
    engine::Color greyColor = engine::math::rgba8(161, 161, 161, 255);
    engine::Color whiteColor = engine::math::rgba8(244, 244, 244, 255);

    void OnBackgroundColorChanged(BackgroundColor color) override;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
};

} // namespace app
