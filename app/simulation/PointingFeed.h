#pragma once

#include "app/simulation/PointingRecord.h"
#include "engine/core/Component.h"

#include <string_view>

namespace app {

// Keeps the pointing record of the antenna being tracked: every frame while it tracks, how far its beam is
// off the satellite it aims at, and how the ship lies (roll about the bow, pitch about the beam), in
// degrees. It also knows the beam's width for the band aimed at, for the chart's half-power line.
class PointingFeed : public engine::Behaviour<PointingFeed> {
public:
    PointingRecord record;
    // The reflector's diameter, metres: what the half-power beamwidth is worked out from.
    double dishDiameter = 0.6;
    // Degrees, for the band of the satellite aimed at.
    float halfPowerBeamwidth = 0.0f;

    // GHz of a band's downlink by its key ("L", "S", "C", "X", "Ku", "Ka"); Ku's for any other name.
    [[nodiscard]] static double bandFrequency(std::string_view band);

private:
    void lateUpdate() override;
};

} // namespace app
