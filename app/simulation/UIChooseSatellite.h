#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace engine::ui {
class RectTransform;
class Slider;
class Text;
} // namespace engine::ui

namespace app {

class SatelliteBandInfoWindow;

// The band chooser of a multi-band antenna: a slider with one stop per band the product supports, each
// stop named after its band satellite ("Ku", "Ka"). Choosing a stop aims the antenna at that band's
// satellite, colours the signal for it and fills the band information panel from the band's row.
class UIChooseSatellite : public engine::Behaviour<UIChooseSatellite> {
public:
    engine::ui::RectTransform* sliderRect = nullptr;
    engine::ui::Slider* slider = nullptr;
    SatelliteBandInfoWindow* satelliteBandInfoWindow = nullptr;
    // One label per stop, placed over its stop.
    std::vector<engine::ui::Text*> names;
    // One row per band: key (the band satellite's name), band name, frequency, bandwidth, rain sensitivity,
    // availability.
    std::vector<std::string> L, S, C, X, Ku, Ka;
    std::vector<std::vector<std::string>> BandInfo;
    int amountOfValues = 0;
    // Slider width per stop, canvas units.
    int widthValue = 40;
    bool closedWindow = false;

    void SetSatellite();
    void SetInitialSatInfo();
    void SetSatelliteInfo(const std::string& BandName);
    void CloseWindow();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    void start() override;
    [[nodiscard]] int stop() const;
    void placeNames();

    engine::ScopedConnection mFirstShowing;
    engine::ScopedConnection mSlider;
};

} // namespace app
