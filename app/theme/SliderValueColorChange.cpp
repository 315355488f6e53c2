/*
 * Blends ZeroColor and OneColor by the slider's value and paints the label and image with the
 * result. SetColor runs at awake and on each value change. With useColorReference, the palette
 * handlers and a routine at the end of the enabling frame replace OneColor, which the next
 * SetColor then blends with.
 */
#include "app/theme/SliderValueColorChange.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {

namespace {
// A switch counts as on from here: only then does a new colour show at once.
constexpr float ON = 0.9f;
} // namespace

void SliderValueColorChange::awake() {
    if (slider == nullptr) {
        slider = getComponentInParent<engine::ui::Slider>();
    }
    tmp = getComponent<engine::ui::Text>();
    img = getComponent<engine::ui::Image>();
    if (slider != nullptr) {
        mValue = slider->OnValueChanged.connect([this](float v) { SetColor(v); });
    }
    // Gives the graphics a colour before the slider first moves; without a slider, value() is 0
    // and this paints ZeroColor.
    SetColor(value());
    if (useColorReference) {
        mUpdate = ColorReferences::OnSatcomColorUpdate.connect([this](ColorType t) { UpdateColorOne(t); });
        mClear = ColorReferences::OnSatcomClearColor.connect([this] { UseDefaultColorOne(); });
    }
}

float SliderValueColorChange::value() const {
    return slider != nullptr ? slider->value() : 0.0f;
}

void SliderValueColorChange::SetColor(float v) {
    // With a channel at 0.5 in ZeroColor and 1 in OneColor, a value of 0.5 gives 0.75. Values
    // outside 0 to 1 are clamped, so a slider with a wider range stays at the end colours.
    const engine::Color c = engine::math::lerp(ZeroColor, OneColor, std::clamp(v, 0.0f, 1.0f));
    if (tmp != nullptr) {
        tmp->color = c;
    }
    if (img != nullptr) {
        img->color = c;
    }
}

void SliderValueColorChange::UpdateColorOne(ColorType objectType) {
    if (objectType != ColorType::primaryColor) {
        return;
    }
    OneColor = ColorReferences::GetColor(ColorType::primaryColor).color;
    // At 0.9 or below the image keeps its present blend, and the new OneColor shows at the next
    // SetColor.
    if (img != nullptr && value() > ON) {
        img->color = OneColor;
    }
}

void SliderValueColorChange::UseDefaultColorOne() {
    OneColor = ColorReferences::GetColor(ColorType::primaryColor).defaultColor;
}

void SliderValueColorChange::onEnable() {
    if (useColorReference) {
        // Replaces a routine still waiting from an earlier enable, so OneColor is set once for the
        // frame.
        stopRoutine(mPending);
        mPending = startRoutine(UpdateEndOfFrame());
    }
}

engine::Routine SliderValueColorChange::UpdateEndOfFrame() {
    co_await engine::EndOfFrame{};
    const SatcomColor primary = ColorReferences::GetColor(ColorType::primaryColor);
    if (ColorReferences::useDefaultColor) {
        OneColor = primary.defaultColor;
        if (img != nullptr && value() > ON) {
            img->color = OneColor;
        }
    } else {
        OneColor = primary.color;
    }
}

void SliderValueColorChange::remapReferences(const engine::CloneMap& map) {
    map.remap(slider);
    map.remap(tmp);
    map.remap(img);
}

} // namespace app
