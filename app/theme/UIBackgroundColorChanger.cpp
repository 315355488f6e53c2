/*
 * Works out from the camera's clear colour which background is showing, sets the controls to
 * match, and then listens to them. Each control handler updates currentColor and goes through
 * OnBackgroundSwitch, which colours the camera and then raises OnColorChanged. start() only
 * applies the colour, so a listener that needs the first value has to read currentColor.
 */
#include "app/theme/UIBackgroundColorChanger.h"

#include "app/widgets/SnapSlider.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Toggle.h"

#include <cmath>

namespace app {

namespace {

// Clear colours are 8-bit colours kept as floats: equal within half a step.
bool sameColor(engine::Color a, engine::Color b) {
    // Neighbouring 8-bit steps are 1/255 (about 0.0039) apart, so 243 and 244 differ while
    // rounding noise does not. Alpha is not compared.
    constexpr float half = 0.5f / 255.0f;
    return std::abs(a.r - b.r) < half && std::abs(a.g - b.g) < half && std::abs(a.b - b.b) < half;
}

} // namespace

void UIBackgroundColorChanger::start() {
    if (targetCamera == nullptr) {
        engine::Log::warning("Please assign camera!");
    }
    // Only a match with whiteColor counts as white. Without a camera, or with some third clear
    // colour, the state becomes grey, and ApplyColor below replaces that third colour with
    // greyColor.
    const bool white = targetCamera != nullptr && sameColor(targetCamera->backgroundColor, whiteColor);
    currentColor = white ? BackgroundColor::White : BackgroundColor::Grey;
    // The controls are set before anyone listens, so that matching them announces nothing.
    if (white && whiteToggle != nullptr) {
        whiteToggle->setIsOn(true);
    }
    if (!white && greyToggle != nullptr) {
        greyToggle->setIsOn(true);
    }
    if (toggle != nullptr) {
        toggle->setIsOn(!white);
    }
    if (snapSlider != nullptr) {
        snapSlider->setIsOn(!white);
    }
    if (whiteToggle != nullptr) {
        mWhite = whiteToggle->OnValueChanged.connect([this](bool on) { ToggleWhite(on); });
    }
    if (greyToggle != nullptr) {
        mGrey = greyToggle->OnValueChanged.connect([this](bool on) { ToggleGrey(on); });
    }
    if (toggle != nullptr) {
        mToggle = toggle->OnValueChanged.connect([this](bool on) { Toggle(on); });
    }
    if (snapSlider != nullptr) {
        mSlider = snapSlider->OnValueChanged.connect([this](bool on) { Toggle(on); });
    }
    ApplyColor();
}

void UIBackgroundColorChanger::ToggleWhite(bool) {
    if (currentColor == BackgroundColor::Grey) {
        currentColor = BackgroundColor::White;
    }
    OnBackgroundSwitch();
}

void UIBackgroundColorChanger::ToggleGrey(bool) {
    if (currentColor == BackgroundColor::White) {
        currentColor = BackgroundColor::Grey;
    }
    OnBackgroundSwitch();
}

void UIBackgroundColorChanger::Toggle(bool toggled) {
    currentColor = toggled ? BackgroundColor::Grey : BackgroundColor::White;
    OnBackgroundSwitch();
}

// The camera is coloured before the event, so listeners that read it already find the new
// background. The event is raised even if the colour stayed the same.
void UIBackgroundColorChanger::OnBackgroundSwitch() {
    ApplyColor();
    OnColorChanged.raise(currentColor);
}

void UIBackgroundColorChanger::ApplyColor() {
    if (targetCamera != nullptr) {
        targetCamera->backgroundColor = currentColor == BackgroundColor::White ? whiteColor : greyColor;
    }
}

void UIBackgroundColorChanger::remapReferences(const engine::CloneMap& map) {
    map.remap(targetCamera);
    map.remap(whiteToggle);
    map.remap(greyToggle);
    map.remap(toggle);
    map.remap(snapSlider);
}

} // namespace app
