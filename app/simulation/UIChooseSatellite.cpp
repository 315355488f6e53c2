#include "app/simulation/UIChooseSatellite.h"

#include "app/simulation/SatelliteBandInfoWindow.h"
#include "app/simulation/SatelliteFrequencyBand.h"
#include "app/simulation/SatelliteTarget.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace app {

void UIChooseSatellite::awake() {
    // The rows are needed from the first showing on, which comes before the first start.
    BandInfo = {L, S, C, X, Ku, Ka};
    if (slider != nullptr) {
        mSlider = slider->OnValueChanged.connect([this](float) { SetSatellite(); });
    }
}

void UIChooseSatellite::start() {
    if (satelliteBandInfoWindow != nullptr) {
        mFirstShowing = satelliteBandInfoWindow->OnEnableThis.connect([this] { SetInitialSatInfo(); });
    }
}

void UIChooseSatellite::onEnable() {
    SatelliteTarget* targets = SatelliteTarget::Instance();
    const int n = targets != nullptr ? static_cast<int>(targets->availableSatelliteTargets.size()) : 0;
    amountOfValues = n;
    if (sliderRect != nullptr) {
        sliderRect->setSizeWithCurrentAnchors(engine::ui::Axis::Horizontal,
                                              static_cast<float>(widthValue * (n + 1)));
    }
    if (slider != nullptr) {
        slider->setWholeNumbers(true);
        slider->setMinValue(0.0f);
        // One stop for a single band: the slider cannot move.
        slider->setMaxValue(static_cast<float>(std::max(n - 1, 0)));
        slider->setInteractable(n > 1);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == nullptr) {
            continue;
        }
        const bool used = static_cast<int>(i) < n;
        names[i]->node().setActive(used);
        if (used) {
            names[i]->text = targets->availableSatelliteTargets[i]->name;
        }
    }
    placeNames();
    if (SatelliteFrequencyBand::Instance != nullptr) {
        SetSatellite();
    }
}

int UIChooseSatellite::stop() const {
    return slider != nullptr ? static_cast<int>(std::trunc(slider->value())) : 0;
}

// Each name stands over its stop: the knob travels over the slider less one stop's width.
void UIChooseSatellite::placeNames() {
    if (sliderRect == nullptr || amountOfValues <= 0) {
        return;
    }
    const float width = static_cast<float>(widthValue * (amountOfValues + 1));
    const float travel = width - static_cast<float>(widthValue);
    for (int i = 0; i < amountOfValues && i < static_cast<int>(names.size()); ++i) {
        auto* rt = names[static_cast<std::size_t>(i)] != nullptr
                       ? names[static_cast<std::size_t>(i)]->getComponent<engine::ui::RectTransform>()
                       : nullptr;
        if (rt == nullptr) {
            continue;
        }
        const float k =
            amountOfValues > 1 ? static_cast<float>(i) / static_cast<float>(amountOfValues - 1) : 0.5f;
        engine::Vec2 p = rt->anchoredPosition();
        p.x = static_cast<float>(widthValue) * 0.5f + k * travel - width * 0.5f;
        rt->setAnchoredPosition(p);
    }
}

void UIChooseSatellite::SetSatellite() {
    if (satelliteBandInfoWindow != nullptr && !satelliteBandInfoWindow->node().activeSelf() && closedWindow) {
        satelliteBandInfoWindow->node().setActive(true);
        closedWindow = false;
    }
    SatelliteTarget* targets = SatelliteTarget::Instance();
    const int i = stop();
    if (targets == nullptr || i < 0 || i >= static_cast<int>(targets->availableSatelliteTargets.size())) {
        return; // a band list without a band the product supports: nothing to aim at
    }
    targets->SetSatelliteAsTarget(targets->availableSatelliteTargets[static_cast<std::size_t>(i)]);
    if (SatelliteFrequencyBand* band = SatelliteFrequencyBand::Instance) {
        band->SetTipPSColor(i);
    }
    if (static_cast<std::size_t>(i) < names.size() && names[static_cast<std::size_t>(i)] != nullptr) {
        SetSatelliteInfo(names[static_cast<std::size_t>(i)]->text);
    }
}

void UIChooseSatellite::SetSatelliteInfo(const std::string& BandName) {
    if (satelliteBandInfoWindow == nullptr) {
        return;
    }
    // The band card may be filled before the chooser was first shown (and woke).
    if (BandInfo.empty()) {
        BandInfo = {L, S, C, X, Ku, Ka};
    }
    for (const auto& row : BandInfo) {
        if (row.size() >= 6 && row[0] == BandName) {
            satelliteBandInfoWindow->SetSatelliteInfo(row[1], row[2], row[3], row[4], row[5]);
            return;
        }
    }
}

void UIChooseSatellite::SetInitialSatInfo() {
    if (!names.empty() && names[0] != nullptr) {
        SetSatelliteInfo(names[0]->text);
    }
    mFirstShowing.disconnect();
}

void UIChooseSatellite::CloseWindow() {
    closedWindow = true;
}

void UIChooseSatellite::remapReferences(const engine::CloneMap& map) {
    map.remap(sliderRect);
    map.remap(slider);
    map.remap(satelliteBandInfoWindow);
    map.remap(names);
}

} // namespace app
