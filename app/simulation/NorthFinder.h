#pragma once

#include "app/simulation/AntennaLimits.h"
#include "app/simulation/GeoSite.h"
#include "app/simulation/SatelliteInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

#include <optional>
#include <vector>

namespace app {

// Chooses, for a fixed site (or a real one, when given), the satellite whose orbital longitude is nearest to
// the site's, keeps the satellites' descriptions, turns the satellite display, and calibrates the compass:
// with the device held flat and its heading steady for 5 seconds, it reports the mean of the negated true
// heading.
class NorthFinder : public engine::Behaviour<NorthFinder> {
public:
    static inline engine::Published<NorthFinder> Instance;

    bool calibrating = false;
    bool calibrated = false;
    bool testing = false;
    // Treat the device as lying flat and the heading as steady (no sensors needed).
    bool fake = false;
    float timer = 0.0f;
    float testHeading = 0.0f;
    // x = longitude, y = latitude, degrees.
    engine::Vec2 latLong{0.0f};
    std::vector<float> satLongs;
    std::vector<SatelliteInfo> sateliteInfo;
    // A real site, when one is given: the choice becomes the highest satellite visible and reachable from
    // it for a ship with this heading (degrees), instead of the fixed site's nearest longitude.
    std::optional<GeoSite> site;
    AntennaLimits limits;
    double shipHeading = 180.0;

    engine::Event<NorthFinder> OnChangedSatIndex;
    engine::Event<NorthFinder, float> doneCalibrating;

    [[nodiscard]] int SateliteIndex() const { return mIndex; }
    void SetSateliteIndex(int index);
    // The description of the current satellite, or none (logged) when it is missing.
    [[nodiscard]] const SatelliteInfo* CurrentSatInfo() const;

    void SetGPSCoords();
    static int ClosestTo(float test, const std::vector<float>& comparisons);
    void NextSatellite();
    void Calibrate();

private:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    engine::Routine delayedSite();

    int mIndex = 0;
    int mSatelliteCount = 0;
};

} // namespace app
