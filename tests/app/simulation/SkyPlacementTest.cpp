#include "app/simulation/SkyPlacement.h"

#include "AntennaRig.h"
#include "FakeGpsd.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/BeamWidth.h"
#include "app/simulation/GpsdSource.h"
#include "app/simulation/LookAngleCalculator.h"
#include "app/simulation/NorthFinder.h"
#include "app/simulation/PointingFeed.h"
#include "app/simulation/PointingPlot.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/SimulationScene.h"
#include "app/simulation/SitePickerList.h"
#include "app/simulation/SkyDirection.h"
#include "app/simulation/SkyInfoCard.h"
#include "app/simulation/SkyOverlay.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using app::SiteOrigin;
using app::SiteSource;
using app::SkyPlacement;
using engine::Node;
using engine::Vec3;

namespace {

constexpr double DEG = 180.0 / 3.14159265358979323846;

// The main scene's simulation part with a site source kept by the application, as main() keeps it, and the
// sky's card over it.
class SkyPlacementTest : public simtest::SimulationTest {
protected:
    SkyPlacementTest() {
        app.add<engine::InputSystem>();
        sites = &app.add<SiteSource>();
        engine::Log::setEcho(false);
    }

    void build() {
        app::addSimulationNodes(*scene);
        placement = scene->findFirst<SkyPlacement>();
        placement->OnNotice.add([this](const std::string& text) { notices.push_back(text); });
        Node* canvas = Node::create("Canvas");
        canvas->addComponent<engine::ui::RectTransform>();
        canvas->addComponent<engine::ui::Canvas>();
        overlay = app::SkyOverlay::create(*canvas, 110.0f);
    }

    // An antenna of the scene with the Ku and Ka band satellites available, seen from a place.
    simtest::AntennaRig kuKaAntennaAt(const char* place) {
        build();
        simtest::AntennaOptions options;
        options.ownTarget = false;
        simtest::AntennaRig antenna(*scene, options);
        app.runFrame();
        EXPECT_TRUE(sites->pick(place));
        app.runFrames(2);
        app::SatelliteTarget::Instance()->SetSatelliteTargets({false, false, false, false, true, true});
        return antenna;
    }

    // Every satellite node where it can be drawn: finite, at the sky's distance.
    void expectFinitePlaces() const {
        std::vector<Node*> nodes = app::SatelliteTarget::Instance()->satelliteTargets;
        nodes.push_back(app::SatelliteTarget::Target);
        for (const Node* n : nodes) {
            const Vec3 p = n->transform.position();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << n->name;
        }
    }

    SiteSource* sites = nullptr;
    SkyPlacement* placement = nullptr;
    app::SkyOverlay* overlay = nullptr;
    std::vector<std::string> notices;
};

// The elevation and the bearing from the bow of a point of the scene's sky, degrees.
struct Seen {
    double bearing;
    double elevation;
};
Seen seen(const Vec3& p) {
    const double horizontal = std::hypot(p.x, p.z);
    return {std::atan2(p.x, p.z) * DEG, std::atan2(p.y, horizontal) * DEG};
}

} // namespace

// What the settings and the command line give, good or bad: the site in force, where it came from, what
// the user is told (log, screen, card), and satellites that are always placed where they can be drawn.
TEST_F(SkyPlacementTest, StartSitesFeedTheSourceAndBadOnesAreSaidWithTheDefaultSite) {
    struct Case {
        const char* settings;
        const char* commandLine;
        SiteOrigin origin;
        const char* message; // "" for none
    };
    const Case cases[] = {
        {"", "", SiteOrigin::Default, ""},
        {"", "56,3", SiteOrigin::CommandLine, ""},
        {"10,20", "", SiteOrigin::Settings, ""},
        {"10,20", "-33.85, 151.25", SiteOrigin::CommandLine, ""},
        {"", "90,0", SiteOrigin::CommandLine, ""},
        {"", "-90,180", SiteOrigin::CommandLine, ""},
        {"", "0,-180", SiteOrigin::CommandLine, ""},
        {"", "91,0", SiteOrigin::Default, "outside -90..90"},
        {"", "0,180.5", SiteOrigin::Default, "outside -180..180"},
        {"", "north,3", SiteOrigin::Default, "not a number"},
        {"", "nan,3", SiteOrigin::Default, "not a"},
        {"", "56", SiteOrigin::Default, "not two numbers"},
        {"10,20", "abc,1", SiteOrigin::Settings, "the site stays"},
        {"1e999,0", "", SiteOrigin::Default, "using the default site"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "settings \"" << c.settings << "\", --site \"" << c.commandLine << "\"");
        *sites = SiteSource{};
        notices.clear();
        SkyPlacement::takeStartSites(*sites, c.settings, c.commandLine);
        build();
        app.runFrames(70);
        EXPECT_EQ(sites->origin(), c.origin);
        // The card is shown only over a tracking antenna; it is read here without one.
        overlay->card->refresh();
        const std::string card = overlay->card->siteLine->text + " " + overlay->card->sourceLine->text;
        EXPECT_NE(card.find(sites->site().describe()), std::string::npos) << card;
        EXPECT_NE(card.find(sites->sourceText()), std::string::npos) << card;
        if (*c.message == '\0') {
            EXPECT_EQ(sites->message(), "");
            EXPECT_TRUE(notices.empty()) << notices.front();
        } else {
            EXPECT_NE(sites->message().find(c.message), std::string::npos) << sites->message();
            ASSERT_EQ(notices.size(), 1U);
            EXPECT_EQ(notices.front(), sites->message());
            const std::string& note = overlay->card->noteLine->text;
            EXPECT_NE(note.find(c.message), std::string::npos) << note;
            EXPECT_EQ(note.find("expected LAT,LON"), std::string::npos) << note;
        }
        const auto aimed = placement->aimed();
        if (aimed) {
            EXPECT_TRUE(std::isfinite(aimed->look.azimuth) && std::isfinite(aimed->look.elevation) &&
                        std::isfinite(aimed->look.skew));
        }
        expectFinitePlaces();
        app.scenes().unloadAll();
        scene = app.scenes().createScene("Main");
    }
}

// Without a site the north finder keeps the fixed site's nearest longitude and the satellites stay where
// the scene was built; with one it takes the highest visible satellite, placed at its true direction; and
// losing the site puts everything back.
TEST_F(SkyPlacementTest, TheChoiceWithASiteIsTheHighestVisibleAndWithoutItTheFixedSites) {
    build();
    const Vec3 built = app::SatelliteTarget::Target->transform.position();
    app.runFrames(70);
    app::NorthFinder* finder = app::NorthFinder::Instance;
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->SateliteIndex(), 0) << "15.5 W is nearest to 8 W";
    EXPECT_EQ(app::SatelliteTarget::Target->transform.position(), built);

    struct Case {
        const char* place;
        int index;
    };
    // The arc is 15.5 W, 7 E, 13 E, 28.2 E.
    const Case cases[] = {
        {"Gulf of Guinea (equator)", 1},
        {"Persian Gulf", 3},
        {"Panama Canal", 0},
        {"North Sea", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ASSERT_TRUE(sites->pick(c.place));
        app.runFrames(2);
        ASSERT_EQ(finder->SateliteIndex(), c.index);
        const app::LookAngles look =
            app::LookAngleCalculator(sites->site()).look(finder->satLongs[static_cast<std::size_t>(c.index)]);
        const Seen s = seen(app::SatelliteTarget::Target->transform.position());
        EXPECT_NEAR(s.elevation, look.elevation, 0.01);
        EXPECT_NEAR(s.bearing, app::SkyDirection::relativeBearing(look.azimuth, 180.0), 0.01);
    }
    sites->clear(SiteOrigin::Picked);
    app.runFrames(2);
    EXPECT_EQ(finder->SateliteIndex(), 0);
    EXPECT_EQ(app::SatelliteTarget::Target->transform.position(), built);
}

// A satellite placed from a site stands along the published look angles, turned by the ship's heading,
// which the compass gives: the device faces the compass heading and the ship's bow faces the viewer.
TEST_F(SkyPlacementTest, SatellitesStandAlongThePublishedLookAnglesRelativeToTheHeading) {
    build();
    // Roddy, Satellite Communications, Examples 3.1 and 3.2: from 35 N 100 W the satellite at 90 W stands at
    // azimuth 162.9, elevation 48.0.
    placement->bandLongitudes[4] = -90.0f;
    sites->set(SiteOrigin::CommandLine, {35.0, -100.0, 0.0});
    const Node* ku = app::SatelliteTarget::Instance()->satelliteTargets[4];
    for (float compass : {0.0f, 90.0f, 237.5f}) {
        SCOPED_TRACE(compass);
        engine::Input::setCompassHeading(compass);
        app.runFrames(2);
        const double shipHeading = std::fmod(compass + 180.0, 360.0);
        EXPECT_NEAR(SkyPlacement::shipHeading(), shipHeading, 1e-3);
        const Seen s = seen(ku->transform.position());
        EXPECT_NEAR(s.elevation, 48.0, 0.1);
        EXPECT_NEAR(std::remainder(s.bearing - (162.9 - shipHeading), 360.0), 0.0, 0.1);
        EXPECT_NEAR(glm::length(ku->transform.position()), placement->skyDistance, 1e-3);
    }
}

// From Tokyo Bay none of the scene's satellites is up: a band satellite below the horizon is not taken,
// and tracking the default target stops instead of chasing it, saying why, each time it is asked.
TEST_F(SkyPlacementTest, ASatelliteThatCannotBeSeenIsNeitherChosenNorChased) {
    simtest::AntennaRig antenna = kuKaAntennaAt("Tokyo Bay");
    app::SatelliteTarget* targets = app::SatelliteTarget::Instance();
    EXPECT_EQ(targets->firstChoosable(), -1);
    targets->SetSatelliteAsTarget(targets->availableSatelliteTargets[1]);
    EXPECT_EQ(targets->aimedAt, app::SatelliteTarget::Target) << "the Ka satellite is below the horizon";
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.back().find("Ka satellite 19.0° E is below the horizon"), std::string::npos)
        << notices.back();

    for (int attempt = 0; attempt < 2; ++attempt) {
        notices.clear();
        antenna.aim->SetActive(true);
        app.runFrames(2);
        EXPECT_FALSE(antenna.aim->active);
        ASSERT_EQ(notices.size(), 1U);
        EXPECT_NE(notices.front().find("tracking stops"), std::string::npos) << notices.front();
    }
    EXPECT_EQ(overlay->card->satelliteLine->text, "DemoSat 15.5W: not visible");
    EXPECT_EQ(overlay->card->noteLine->text.rfind("Below the horizon · ship heading 180°", 0), 0U)
        << overlay->card->noteLine->text;

    // Back home in the North Sea the Ku satellite is up and taken.
    ASSERT_TRUE(sites->pick("North Sea"));
    app.runFrames(2);
    EXPECT_EQ(targets->firstChoosable(), 0);
    targets->SetSatelliteAsTarget(targets->availableSatelliteTargets[0]);
    EXPECT_EQ(targets->aimedAt, targets->availableSatelliteTargets[0]);
}

// While the antenna tracks, the feed records the beam's error as the rig measures it, the band's beamwidth
// goes to the chart, and the chart says the share of the time inside the half-power edge.
TEST_F(SkyPlacementTest, TheFeedRecordsTheBeamErrorAndTheChartItsShareInTheBeam) {
    simtest::AntennaRig antenna = kuKaAntennaAt("North Sea");
    app::SatelliteTarget* targets = app::SatelliteTarget::Instance();
    targets->SetSatelliteAsTarget(targets->availableSatelliteTargets[1]);
    antenna.satellite = targets->availableSatelliteTargets[1];
    antenna.aim->SetActive(true);
    ASSERT_TRUE(runUntil([&] { return antenna.solver->enabled(); }, 1800));
    app.runFrames(10);

    app::PointingFeed* feed = overlay->feed;
    EXPECT_NEAR(feed->halfPowerBeamwidth, app::BeamWidth::halfPower(20.0, 0.6), 1e-4) << "the Ka band";
    ASSERT_FALSE(feed->record.samples().empty());
    EXPECT_NEAR(feed->record.samples().back().error, antenna.beamError(), 0.05f);

    overlay->togglePlot();
    feed->record.clear();
    app.runFrames(120);
    EXPECT_TRUE(overlay->plot->node().activeInHierarchy());
    EXPECT_EQ(overlay->plot->share->text, "100.0 % in beam");
    EXPECT_NEAR(overlay->plot->halfPowerBeamwidth, feed->halfPowerBeamwidth, 1e-6f);
    const std::string look = overlay->card->lookLine->text;
    EXPECT_EQ(look, app::LookAngleCalculator({56.0, 3.0, 0.0}).look(19.0).describe());
}

// A gpsd fix is the site while it lasts (over the settings' one); losing it falls back and says so.
TEST_F(SkyPlacementTest, AGpsdFixIsTheSiteWhileItLastsAndItsLossIsSaid) {
    simtest::FakeGpsd daemon;
    ASSERT_FALSE(daemon.port().empty());
    sites->setFromText(SiteOrigin::Settings, "10,20");
    build();
    app::GpsdSource::Options options;
    options.host = "127.0.0.1";
    options.port = daemon.port();
    placement->gpsd = std::make_shared<app::GpsdSource>(options);
    // Loopback data arrives at once; the real-time bound only ends a broken run.
    auto until = [&](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            app.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };
    app.runFrame();
    ASSERT_TRUE(daemon.accept());
    ASSERT_TRUE(daemon.send(simtest::tpv(3, 56.0, 3.0, 0.0)));
    ASSERT_TRUE(until([&] { return sites->origin() == SiteOrigin::Gpsd; }));
    EXPECT_EQ(sites->text(), "56.00° N, 3.00° E · gpsd fix");
    app.runFrames(2);
    EXPECT_EQ(app::NorthFinder::Instance->SateliteIndex(), 1) << "7 E stands highest over the North Sea";
    EXPECT_TRUE(notices.empty());

    ASSERT_TRUE(daemon.send(simtest::tpv(1, 0.0, 0.0, 0.0)));
    ASSERT_TRUE(until([&] { return sites->origin() == SiteOrigin::Settings; }));
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices.front(), "gpsd: no fix; the site is 10.00° N, 20.00° E · settings");
}

// The script's site steps: a place by name, a site by its numbers, back to the start's site, and the
// errors a user would make.
TEST_F(SkyPlacementTest, TheScriptPicksPlacesAndSitesAndSaysWhatIsWrong) {
    SkyPlacement::addScriptCommands();
    const auto* site = engine::Script::command("site");
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE((*site)({"North", "Sea"}).ok()) << "no scene yet";
    sites->setFromText(SiteOrigin::CommandLine, "10,20");
    build();
    app.runFrame();
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* text; // the source text when it works, a part of the error when not
    };
    const Case cases[] = {
        {{"North", "Sea"}, true, "North Sea (picked)"},
        {{"-0.5,", "3"}, true, "picked"},
        {{"clear"}, true, "command line"},
        {{"Atlantis"}, false, "No place called \"Atlantis\""},
        {{"91,0"}, false, "outside -90..90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const engine::Status status = (*site)(c.args);
        EXPECT_EQ(status.ok(), c.ok) << status.error();
        if (c.ok) {
            EXPECT_EQ(sites->sourceText(), c.text);
        } else {
            EXPECT_NE(status.error().find(c.text), std::string::npos) << status.error();
            EXPECT_EQ(sites->sourceText(), "command line");
        }
    }
    // The picker list does what the script does.
    overlay->picker->pick(0);
    EXPECT_EQ(sites->sourceText(), "North Sea (picked)");
    EXPECT_FALSE(overlay->picker->isOpen());
    engine::Script::removeCommand("site");
}
