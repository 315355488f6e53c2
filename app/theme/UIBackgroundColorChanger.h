#pragma once

#include "app/shared/BackgroundColor.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
namespace ui {
class Toggle;
}
} // namespace engine

namespace app {

class SnapSlider;

// The owner of the 3D view's background colour: the camera's clear colour, switched between grey and white
// by whichever of its controls the scene gives it (a pair of choice toggles, one on/off toggle, a sliding
// switch; on means grey), announced after every switch.
class UIBackgroundColorChanger : public engine::Behaviour<UIBackgroundColorChanger> {
public:
    engine::Camera* targetCamera = nullptr;
    engine::ui::Toggle* whiteToggle = nullptr;
    engine::ui::Toggle* greyToggle = nullptr;
    engine::ui::Toggle* toggle = nullptr;
    SnapSlider* snapSlider = nullptr;
    BackgroundColor currentColor = BackgroundColor::Grey;
    engine::Color greyColor = engine::math::rgba8(25, 32, 37, 255);
    engine::Color whiteColor = engine::math::rgba8(244, 244, 244, 255);

    engine::Event<UIBackgroundColorChanger, BackgroundColor> OnColorChanged;

    void ToggleWhite(bool toggled);
    void ToggleGrey(bool toggled);
    void Toggle(bool toggled);
    void OnBackgroundSwitch();
    void ApplyColor();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;

    engine::ScopedConnection mWhite;
    engine::ScopedConnection mGrey;
    engine::ScopedConnection mToggle;
    engine::ScopedConnection mSlider;
};

} // namespace app
