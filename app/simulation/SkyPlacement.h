#pragma once

#include "app/simulation/AntennaLimits.h"
#include "app/simulation/LookAngles.h"
#include "app/simulation/SiteSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class GpsdSource;
class NorthFinder;
class SatelliteTarget;

// The satellite the antenna aims at, as the info panel shows it.
struct AimedSatellite {
    std::string name;
    float longitude = 0.0f;
    LookAngles look;
    SatelliteVisibility visibility = SatelliteVisibility::BelowHorizon;
};

// Puts the scene's satellites where they stand in the real sky of the site in force. With a site given
// (command line, settings, gpsd, a pick), every satellite node goes along its true direction relative to the
// ship's heading, so that the pedestal's joints take the real angles; the north finder chooses the highest
// visible satellite; a satellite below the horizon, below the antenna's minimum elevation or outside its
// joints cannot be aimed at, and tracking stops rather than chasing one. Without a site the scene keeps the
// places it was built with, and the fixed site's rules hold.
//
// The view is taken as a window onto the real world: the orbit camera's default view direction (the
// scene's -z) is the direction the device faces, its compass heading, and the ship's bow (+z) faces the
// viewer, so the ship's heading is the compass heading turned half a turn. A device facing north therefore
// shows the ship heading south: the layout the scene was built with.
class SkyPlacement : public engine::Behaviour<SkyPlacement> {
public:
    static inline engine::Published<SkyPlacement> Instance;

    SatelliteTarget* targets = nullptr;
    NorthFinder* finder = nullptr;
    // Orbital longitudes of targets->satelliteTargets, in the same order.
    std::vector<float> bandLongitudes;
    AntennaLimits limits;
    // How far from the origin a satellite node is placed.
    float skyDistance = 60.0f;
    // Polled every frame when set (windowed runs with gpsd in the settings).
    std::shared_ptr<GpsdSource> gpsd;

    // A message for the user: a bad site, a lost gpsd fix, a satellite that cannot be aimed at.
    engine::Event<SkyPlacement, std::string> OnNotice;

    // The script's "site LAT,LON", "site PLACE NAME" (one of SitePlaces) and "site clear" (back to the sites
    // given at start): a site picked as the user would pick it.
    static void addScriptCommands();
    // The sites given at start, from the settings and the command line ("" for none). One that cannot be
    // read leaves the message (logged, and said on screen once the scene starts) and the site before it.
    static void takeStartSites(SiteSource& sites, std::string_view settings, std::string_view commandLine);

    // The application's site source, or this placement's own when the application keeps none.
    [[nodiscard]] SiteSource& sites();
    [[nodiscard]] const SiteSource& sites() const { return const_cast<SkyPlacement*>(this)->sites(); }
    // Degrees clockwise from north: the compass heading turned half a turn.
    [[nodiscard]] static double shipHeading();
    // Places the satellites for the site and heading now, whatever changed.
    void refresh();
    // Whether the antenna may aim at this node: always without a site; with one, only at a satellite that
    // is visible and reachable from it.
    [[nodiscard]] bool choosable(const engine::Node* satellite) const;
    // Says why a satellite that is not choosable was not chosen.
    void refuse(const engine::Node& satellite);
    // The satellite the antenna aims at now (the default target stands for the north finder's choice), with
    // its look angles from the site in force; none when the scene has no aim.
    [[nodiscard]] std::optional<AimedSatellite> aimed() const;
    [[nodiscard]] std::optional<AimedSatellite> describe(const engine::Node* satellite) const;
    // Changes whenever the places, the site or the heading changed.
    [[nodiscard]] std::uint64_t revision() const { return mRevision; }

private:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void pollGpsd();
    void keepAimOnPlacedNodes();
    void stopChasing();
    [[nodiscard]] std::optional<float> longitudeOf(const engine::Node* satellite) const;
    [[nodiscard]] engine::Node* aimNode() const;

    SiteSource mOwnSites;
    // The places the scene was built with, restored when no site is in force.
    std::vector<engine::Vec3> mBuiltBands;
    engine::Vec3 mBuiltTarget{0.0f};
    bool mBuiltKept = false;
    bool mPlaced = false;
    std::uint64_t mSiteRevision = ~std::uint64_t{0};
    double mHeading = 0.0;
    std::uint64_t mRevision = 0;
    std::string mLastMessage;
    int mGpsdState = -1;
};

} // namespace app
