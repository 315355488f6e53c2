#include "app/simulation/SatelliteBandInfoWindow.h"

#include "engine/ui/Text.h"

namespace app {

void SatelliteBandInfoWindow::SetSatelliteInfo(const std::string& Band, const std::string& GHz,
                                               const std::string& BandWidth, const std::string& Rain,
                                               const std::string& Availability) {
    auto put = [](engine::ui::Text* field, const std::string& text) {
        if (field != nullptr) {
            field->text = text;
        }
    };
    put(BandNameField, Band);
    put(GHzField, " " + GHz);
    put(BandWidthField, BandWidth);
    put(RainField, Rain);
    put(AvailabilityField, Availability);
}

void SatelliteBandInfoWindow::remapReferences(const engine::CloneMap& map) {
    map.remap(BandNameField);
    map.remap(GHzField);
    map.remap(BandWidthField);
    map.remap(RainField);
    map.remap(AvailabilityField);
}

} // namespace app
