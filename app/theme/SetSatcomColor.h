#pragma once

#include "app/shared/ColorReferences.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Image;
class RawImage;
class Text;
} // namespace engine::ui

namespace app {

// Which graphic on the node a palette follower colours.
enum class MaterialType { image = 0, rawImage = 1, tmpColor = 2 };

// Colours a graphic on its node with one palette entry, and follows the palette: a partner's colour after a
// login, the app's own again after a logout. Enabled later, it takes the palette's state after the frame.
class SetSatcomColor : public engine::Behaviour<SetSatcomColor> {
public:
    ColorType type = ColorType::primaryColor;
    MaterialType reference = MaterialType::image;
    engine::Color activeColor{1.0f};
    engine::ui::Image* imgRef = nullptr;
    engine::ui::RawImage* rawImgRef = nullptr;
    engine::ui::Text* tmpRef = nullptr;

    void UpdateColor(ColorType eventType);
    void ResetColor();
    // Puts activeColor on the graphic.
    void UpdateColor();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    engine::Routine UpdateEndOfFrame();

    engine::RoutineHandle mPending;
    engine::ScopedConnection mUpdate;
    engine::ScopedConnection mClear;
};

} // namespace app
