#pragma once

#include "app/shared/ColorReferences.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Image;
class Slider;
class Text;
} // namespace engine::ui

namespace app {

// Colours the label and image on its node by the value of the slider above it, from ZeroColor at 0 to
// OneColor at 1: a switch's track turns the accent colour as it slides on. With useColorReference, OneColor
// is the palette's primary colour (a partner's after a login).
class SliderValueColorChange : public engine::Behaviour<SliderValueColorChange> {
public:
    bool useColorReference = false;
    engine::Color ZeroColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color OneColor{1.0f};
    engine::ui::Slider* slider = nullptr;
    engine::ui::Text* tmp = nullptr;
    engine::ui::Image* img = nullptr;

    void SetColor(float value);
    void UpdateColorOne(ColorType objectType);
    void UseDefaultColorOne();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    engine::Routine UpdateEndOfFrame();
    [[nodiscard]] float value() const;

    engine::RoutineHandle mPending;
    engine::ScopedConnection mValue;
    engine::ScopedConnection mUpdate;
    engine::ScopedConnection mClear;
};

} // namespace app
