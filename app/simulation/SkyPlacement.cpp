#include "app/simulation/SkyPlacement.h"

#include "app/shared/AppSettings.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/GpsdSource.h"
#include "app/simulation/LookAngleCalculator.h"
#include "app/simulation/NorthFinder.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/SatelliteChoice.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/SkyDirection.h"
#include "app/viewer/InputManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"

#include <cmath>
#include <fmt/format.h>

namespace app {

namespace {

// A compass turn smaller than this leaves the satellites where they are: it is below what a joint shows,
// and a noisy compass would otherwise move the aim point every frame.
constexpr double HEADING_STEP = 0.05;

// "9.0° E", "15.5° W".
std::string orbitalLongitude(float longitude) {
    return fmt::format("{:.1f}° {}", std::abs(longitude), longitude < 0.0f ? 'W' : 'E');
}

} // namespace

void SkyPlacement::addScriptCommands() {
    engine::Script::addCommand(
        "site", "site LAT,LON | site PLACE NAME | site clear", [](const std::vector<std::string>& args) {
            SkyPlacement* sky = Instance;
            if (sky == nullptr) {
                return engine::Status::failure("site: this scene has no tracking simulation");
            }
            std::string text;
            for (const std::string& word : args) {
                text += (text.empty() ? "" : " ") + word;
            }
            SiteSource& s = sky->sites();
            // What the user does: the view does not go idle under it.
            if (auto* input = InputManager::Instance()) {
                input->NoteUserInput();
            }
            if (text == "clear") {
                s.clear(SiteOrigin::Picked);
            } else if (text.find(',') != std::string::npos ? !s.setFromText(SiteOrigin::Picked, text)
                                                           : !s.pick(text)) {
                return engine::Status::failure("site: " + s.message());
            }
            engine::Log::info("Site: " + s.text());
            return engine::Status{};
        });
}

void SkyPlacement::takeStartSites(SiteSource& sites, std::string_view settings,
                                  std::string_view commandLine) {
    if (!settings.empty()) {
        sites.setFromText(SiteOrigin::Settings, settings);
    }
    // A bad --site after a good settings site keeps the settings' site, and says what was wrong.
    if (!commandLine.empty()) {
        sites.setFromText(SiteOrigin::CommandLine, commandLine);
    }
}

void SkyPlacement::awake() {
    Instance.publish(*this);
}

void SkyPlacement::onDestroy() {
    Instance.withdraw(*this);
}

SiteSource& SkyPlacement::sites() {
    if (SiteSource* shared = app().find<SiteSource>()) {
        return *shared;
    }
    return mOwnSites;
}

double SkyPlacement::shipHeading() {
    const double h = std::fmod(static_cast<double>(engine::Input::compassHeading()) + 180.0, 360.0);
    return h < 0.0 ? h + 360.0 : h;
}

void SkyPlacement::start() {
    // A site given at start that could not be read is said once on screen, besides the log.
    if (!sites().message().empty()) {
        mLastMessage = sites().message();
        OnNotice.raise(mLastMessage);
    }
    // gpsd only in windowed runs: a headless run is a script that must come out the same on every machine.
    const auto* settings = app().find<AppSettings>();
    if (!gpsd && settings != nullptr && !settings->gpsd.empty() && !app().headless()) {
        GpsdSource::Options options;
        const auto colon = settings->gpsd.rfind(':');
        options.host = settings->gpsd.substr(0, colon);
        if (colon != std::string::npos) {
            options.port = settings->gpsd.substr(colon + 1);
        }
        gpsd = std::make_shared<GpsdSource>(options);
    }
}

void SkyPlacement::update() {
    pollGpsd();
    SiteSource& s = sites();
    if (!s.message().empty() && s.message() != mLastMessage) {
        mLastMessage = s.message();
        OnNotice.raise(mLastMessage);
    }
    const double heading = shipHeading();
    const bool turned =
        s.given() && std::abs(SkyDirection::relativeBearing(heading, mHeading)) > HEADING_STEP;
    if (s.revision() != mSiteRevision || turned) {
        refresh();
    }
    stopChasing();
}

void SkyPlacement::pollGpsd() {
    if (!gpsd) {
        return;
    }
    if (!gpsd->poll(engine::Time::unscaledTime())) {
        return;
    }
    SiteSource& s = sites();
    const int state = static_cast<int>(gpsd->state());
    if (auto fix = gpsd->fix()) {
        s.set(SiteOrigin::Gpsd, *fix);
    } else {
        const bool hadFix = mGpsdState == static_cast<int>(GpsdSource::State::Fix);
        s.clear(SiteOrigin::Gpsd);
        // A daemon that is simply not there is no news; one without a fix, or one that lost it, is.
        if (gpsd->state() == GpsdSource::State::NoFix || hadFix) {
            const std::string text = fmt::format("{}; the site is {}", gpsd->statusText(), s.text());
            engine::Log::warning(text);
            mLastMessage = text;
            OnNotice.raise(text);
        }
    }
    mGpsdState = state;
}

void SkyPlacement::refresh() {
    SiteSource& s = sites();
    mSiteRevision = s.revision();
    mHeading = shipHeading();
    ++mRevision;
    if (!mBuiltKept) {
        mBuiltKept = true;
        if (targets != nullptr) {
            for (const engine::Node* band : targets->satelliteTargets) {
                mBuiltBands.push_back(band != nullptr ? band->transform.position() : engine::Vec3(0.0f));
            }
        }
        if (SatelliteTarget::Target != nullptr) {
            mBuiltTarget = SatelliteTarget::Target->transform.position();
        }
    }
    const std::optional<GeoSite> site = s.givenSite();
    if (finder != nullptr) {
        const bool hadSite = finder->site.has_value();
        finder->site = site;
        finder->limits = limits;
        finder->shipHeading = mHeading;
        // Without a site the north finder keeps its own timing: its delayed start makes the choice.
        if (site || hadSite) {
            finder->SetGPSCoords();
        }
    }
    if (!site) {
        // The scene's own places, untouched until a site has moved them.
        if (!mPlaced) {
            return;
        }
        mPlaced = false;
        for (std::size_t i = 0; targets != nullptr && i < targets->satelliteTargets.size(); ++i) {
            if (engine::Node* band = targets->satelliteTargets[i];
                band != nullptr && i < mBuiltBands.size()) {
                band->transform.setPosition(mBuiltBands[i]);
            }
        }
        if (SatelliteTarget::Target != nullptr) {
            SatelliteTarget::Target->transform.setPosition(mBuiltTarget);
        }
        keepAimOnPlacedNodes();
        return;
    }
    mPlaced = true;
    const LookAngleCalculator sky(*site);
    auto place = [&](engine::Node* node, float longitude) {
        if (node == nullptr) {
            return;
        }
        const LookAngles look = sky.look(longitude);
        node->transform.setPosition(SkyDirection::toScene(look.azimuth, look.elevation, mHeading) *
                                    skyDistance);
    };
    for (std::size_t i = 0; targets != nullptr && i < targets->satelliteTargets.size(); ++i) {
        if (i < bandLongitudes.size()) {
            place(targets->satelliteTargets[i], bandLongitudes[i]);
        }
    }
    if (finder != nullptr && !finder->satLongs.empty()) {
        const auto index = static_cast<std::size_t>(finder->SateliteIndex());
        if (index < finder->satLongs.size()) {
            place(SatelliteTarget::Target, finder->satLongs[index]);
        }
    }
    keepAimOnPlacedNodes();
}

// The fine aim solver aims at a copy of the target's position: it follows the node that moved.
void SkyPlacement::keepAimOnPlacedNodes() {
    AimControl* aim = AimControl::Instance;
    engine::Node* node = aimNode();
    if (aim != nullptr && node != nullptr && longitudeOf(node)) {
        aim->mySatelliteTarget = node->transform.position();
    }
}

// A satellite that cannot be aimed at is not chased: tracking stops, and says why, each time it is asked.
void SkyPlacement::stopChasing() {
    AimControl* aim = AimControl::Instance;
    if (aim == nullptr || !aim->active || !sites().given()) {
        return;
    }
    const engine::Node* node = aimNode();
    if (node == nullptr || choosable(node)) {
        return;
    }
    aim->SetActive(false);
    const auto a = describe(node);
    const std::string text =
        a ? fmt::format("{} is {} from {}: tracking stops", a->name, AntennaLimits::describe(a->visibility),
                        sites().site().describe())
          : std::string("No satellite can be aimed at from here: tracking stops");
    engine::Log::info(text);
    OnNotice.raise(text);
}

engine::Node* SkyPlacement::aimNode() const {
    AimControl* aim = AimControl::Instance;
    if (aim == nullptr) {
        return nullptr;
    }
    if (targets != nullptr && targets->aimedAt != nullptr) {
        return targets->aimedAt;
    }
    if (aim->ikBase != nullptr && aim->ikBase->target != nullptr) {
        return aim->ikBase->target;
    }
    return SatelliteTarget::Target;
}

std::optional<float> SkyPlacement::longitudeOf(const engine::Node* satellite) const {
    if (satellite == nullptr) {
        return std::nullopt;
    }
    if (satellite == SatelliteTarget::Target) {
        if (finder == nullptr) {
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>(finder->SateliteIndex());
        return index < finder->satLongs.size() ? std::optional<float>(finder->satLongs[index]) : std::nullopt;
    }
    for (std::size_t i = 0; targets != nullptr && i < targets->satelliteTargets.size(); ++i) {
        if (targets->satelliteTargets[i] == satellite && i < bandLongitudes.size()) {
            return bandLongitudes[i];
        }
    }
    return std::nullopt;
}

bool SkyPlacement::choosable(const engine::Node* satellite) const {
    const auto site = sites().givenSite();
    if (!site) {
        return true;
    }
    const auto longitude = longitudeOf(satellite);
    if (!longitude) {
        return true;
    }
    const LookAngles look = LookAngleCalculator(*site).look(*longitude);
    return limits.classify(look, shipHeading()) == SatelliteVisibility::Visible;
}

void SkyPlacement::refuse(const engine::Node& satellite) {
    const auto a = describe(&satellite);
    if (!a) {
        return;
    }
    const std::string text = fmt::format("{} is {} from {}: not chosen", a->name,
                                         AntennaLimits::describe(a->visibility), sites().site().describe());
    engine::Log::info(text);
    OnNotice.raise(text);
}

std::optional<AimedSatellite> SkyPlacement::aimed() const {
    return describe(aimNode());
}

std::optional<AimedSatellite> SkyPlacement::describe(const engine::Node* node) const {
    const auto longitude = longitudeOf(node);
    if (!longitude) {
        return std::nullopt;
    }
    AimedSatellite a;
    a.longitude = *longitude;
    if (node == SatelliteTarget::Target && finder != nullptr && finder->CurrentSatInfo() != nullptr) {
        a.name = finder->CurrentSatInfo()->Name;
    } else {
        a.name = fmt::format("{} satellite {}", node->name, orbitalLongitude(*longitude));
    }
    a.look = LookAngleCalculator(sites().site()).look(*longitude);
    a.visibility = limits.classify(a.look, shipHeading());
    return a;
}

} // namespace app
