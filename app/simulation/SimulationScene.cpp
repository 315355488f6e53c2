#include "app/simulation/SimulationScene.h"

#include "app/simulation/NorthFinder.h"
#include "app/simulation/SatelliteCanvasGroup.h"
#include "app/simulation/SatelliteDisplay.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/simulation/SatelliteSpinner.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/SkyPlacement.h"
#include "app/viewer/ViewerOverlay.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <cmath>

namespace app {

using engine::Node;
using engine::Vec3;
namespace math = engine::math;

namespace {

// How far away the satellites are drawn: well beyond the antenna, within the orbit camera's far plane.
constexpr float SKY_DISTANCE = 60.0f;

// Where a geostationary satellite stands in the sky of a site, as a world direction. The scene's north is -z
// (east -x): the southern sky, where the satellites of a northern site stand, then lies in front of the
// antennas' rest pointing (+z) and faces the orbit camera's default side, so a tracking antenna raises its
// reflector towards the viewer instead of turning its back.
Vec3 geostationaryDirection(float siteLongitude, float siteLatitude, float satelliteLongitude) {
    const double dl = (satelliteLongitude - siteLongitude) * math::DEG2RAD;
    const double lat = siteLatitude * math::DEG2RAD;
    const double c = std::cos(dl) * std::cos(lat);
    // 0.1513 is the ratio of the Earth's radius to the geostationary orbit's radius.
    const double elevation = std::atan2(c - 0.1513, std::sqrt(std::max(1e-9, 1.0 - c * c)));
    const double azimuth = math::PI + std::atan2(std::tan(dl), std::sin(lat));
    return {static_cast<float>(-std::sin(azimuth) * std::cos(elevation)),
            static_cast<float>(std::sin(elevation)),
            static_cast<float>(-std::cos(azimuth) * std::cos(elevation))};
}

} // namespace

void addSimulationNodes(engine::Scene& scene) {

    // The satellites of the demonstration, by orbital longitude; the site is fixed at 8 W, 45 N.
    const std::vector<float> longitudes{-15.5f, 7.0f, 13.0f, 28.2f};
    const int current = NorthFinder::ClosestTo(-8.0f, longitudes);

    // Built detached so that every reference is in place when the registry awakens.
    auto sky = Node::createDetached("SatelliteTarget");
    sky->transform.setPosition(
        geostationaryDirection(-8.0f, 45.0f, longitudes[static_cast<std::size_t>(current)]) * SKY_DISTANCE);
    auto* target = sky->addComponent<SatelliteTarget>();
    target->lookAt = Node::create("LookAt", sky.get());
    // What the view shows of the satellite aimed at, with its name on the screen.
    Node* satellite = Node::create("Satellite", sky.get());
    auto* display = satellite->addComponent<SatelliteDisplay>();
    satellite->addComponent<SatelliteScaler>();
    // One satellite per band, named with the band keys; spread over the southern sky.
    const char* bands[] = {"L", "S", "C", "X", "Ku", "Ka"};
    const float bandLongitudes[] = {-25.0f, -18.0f, -4.0f, 3.0f, 9.0f, 19.0f};
    for (int i = 0; i < 6; ++i) {
        auto band = Node::createDetached(bands[i]);
        band->transform.setPosition(geostationaryDirection(-8.0f, 45.0f, bandLongitudes[i]) * SKY_DISTANCE);
        target->satelliteTargets.push_back(band.get());
        scene.adoptRoot(std::move(band));
    }
    scene.adoptRoot(std::move(sky));
    SatelliteCanvasGroup::create(*createViewerOverlay(scene, "SatelliteLabels", 10), *display);

    auto finderNode = Node::createDetached("NorthFinder");
    auto* finder = finderNode->addComponent<NorthFinder>();
    finder->satLongs = longitudes;
    finder->sateliteInfo = {
        {"Demo Orbital", "DemoSat 15.5W", "Geostationary", {"Maritime broadband", "Voice", "Television"}},
        {"Demo Orbital", "DemoSat 7E", "Geostationary", {"Maritime broadband", "Telemetry"}},
        {"Northern Relay", "Relay 13E", "Geostationary", {"Television", "Radio"}},
        {"Northern Relay", "Relay 28.2E", "Geostationary", {"Television", "Data"}},
    };
    // From a real site (when one is given) the satellites move to their true places.
    auto placementNode = Node::createDetached("SkyPlacement");
    auto* placement = placementNode->addComponent<SkyPlacement>();
    placement->targets = target;
    placement->finder = finder;
    placement->bandLongitudes.assign(std::begin(bandLongitudes), std::end(bandLongitudes));
    placement->skyDistance = SKY_DISTANCE;
    scene.adoptRoot(std::move(finderNode));
    scene.adoptRoot(std::move(placementNode));

    auto spinner = Node::createDetached("SatelliteSpinner");
    spinner->addComponent<SatelliteSpinner>();
    scene.adoptRoot(std::move(spinner));
}

} // namespace app
