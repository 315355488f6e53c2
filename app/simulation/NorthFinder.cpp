#include "app/simulation/NorthFinder.h"

#include "app/simulation/SatelliteChoice.h"
#include "app/simulation/SatelliteSpinner.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <cmath>

namespace app {

namespace math = engine::math;

void NorthFinder::awake() {
    Instance.publish(*this);
}

void NorthFinder::onDestroy() {
    Instance.withdraw(*this);
}

void NorthFinder::start() {
    engine::Input::setGyroEnabled(true);
    startRoutine(delayedSite());
}

engine::Routine NorthFinder::delayedSite() {
    co_await engine::Seconds{1.0f};
    SetGPSCoords();
}

void NorthFinder::SetGPSCoords() {
    mSatelliteCount = static_cast<int>(satLongs.size());
    if (site) {
        latLong = engine::Vec2(static_cast<float>(site->longitude), static_cast<float>(site->latitude));
        // None visible or reachable: the index stays, and the placement says so and stops the tracking.
        SetSateliteIndex(SatelliteChoice::choose(site, satLongs, limits, shipHeading));
        return;
    }
    // Without a site it is fixed: 8 degrees west, 45 degrees north; no location service is asked.
    latLong = engine::Vec2(-8.0f, 45.0f);
    SetSateliteIndex(ClosestTo(latLong.x, satLongs));
}

int NorthFinder::ClosestTo(float test, const std::vector<float>& comparisons) {
    int best = 0;
    for (std::size_t i = 1; i < comparisons.size(); ++i) {
        if (std::abs(test - comparisons[i]) < std::abs(test - comparisons[best])) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

void NorthFinder::SetSateliteIndex(int index) {
    if (index == mIndex || index < 0 || index >= mSatelliteCount) {
        return;
    }
    mIndex = index;
    if (engine::Node* spinner = SatelliteSpinner::Spinner) {
        spinner->transform.setLocalEulerAngles({-35.0f, 180.0f, 0.0f});
    }
    OnChangedSatIndex.raise();
}

void NorthFinder::NextSatellite() {
    if (mSatelliteCount > 0) {
        SetSateliteIndex((mIndex + 1) % mSatelliteCount);
    }
}

const SatelliteInfo* NorthFinder::CurrentSatInfo() const {
    if (mIndex >= 0 && static_cast<std::size_t>(mIndex) < sateliteInfo.size()) {
        return &sateliteInfo[static_cast<std::size_t>(mIndex)];
    }
    engine::Log::error("You forgot to fill in info!!!");
    return nullptr;
}

void NorthFinder::Calibrate() {
    timer = 0.0f;
    calibrating = true;
}

void NorthFinder::update() {
    if (calibrating) {
        bool flat = math::angle(engine::Input::gravity(), engine::Vec3(0.0f, 0.0f, -1.0f)) < 5.0f;
        if (!flat && !fake) {
            return;
        }
        if (!testing) {
            testHeading = -engine::Input::compassHeading();
            testing = true;
        }
        // Headings are compared and averaged the short way round, so that a device facing north, whose
        // readings jump between 359.x and 0.x, still counts as steady.
        float negated = -engine::Input::compassHeading();
        if (std::abs(math::deltaAngle(testHeading, negated)) > 1.0f && !fake) {
            timer = 0.0f;
            testing = false;
            return;
        }
        float again = -engine::Input::compassHeading();
        again = testHeading + math::deltaAngle(testHeading, again);
        testHeading = (testHeading + again) * 0.5f;
        timer += engine::Time::deltaTime();
        if (timer > 5.0f) {
            timer = 5.0f;
            calibrating = false;
        }
    } else if (testing) {
        doneCalibrating.raise(testHeading);
        calibrated = true;
        testing = false;
    }
}

} // namespace app
