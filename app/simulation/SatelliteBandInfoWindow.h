#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace app {

// The panel with the chosen frequency band: its name, frequency, bandwidth, rain sensitivity and
// availability. The band chooser fills it, the first time when it is first shown (OnEnableThis).
class SatelliteBandInfoWindow : public engine::Behaviour<SatelliteBandInfoWindow> {
public:
    engine::ui::Text* BandNameField = nullptr;
    engine::ui::Text* GHzField = nullptr;
    engine::ui::Text* BandWidthField = nullptr;
    engine::ui::Text* RainField = nullptr;
    engine::ui::Text* AvailabilityField = nullptr;

    engine::Event<SatelliteBandInfoWindow> OnEnableThis;

    void SetSatelliteInfo(const std::string& Band, const std::string& GHz, const std::string& BandWidth,
                          const std::string& Rain, const std::string& Availability);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override { OnEnableThis.raise(); }
};

} // namespace app
