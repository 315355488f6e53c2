#include "app/simulation/GpsdSource.h"

#include "engine/core/Log.h"
#include "engine/core/SystemLibrary.h"

#include <cmath>
#include <fcntl.h>
#include <fmt/format.h>
#include <gps.h>
#include <string>

namespace app {

namespace {

// More than gpsd sends in a frame; bounds the work of one poll when messages pile up.
constexpr int MAX_MESSAGES_PER_POLL = 64;

// libgps, opened the first time a source connects: few runs ever talk to gpsd, and the library brings
// D-Bus and systemd's client with it.
struct LibGps {
    engine::SystemLibrary library{SHOWCASE_LIBGPS};
    decltype(&gps_open) open = nullptr;
    decltype(&gps_stream) stream = nullptr;
    decltype(&gps_close) close = nullptr;
    decltype(&gps_waiting) waiting = nullptr;
    decltype(&gps_read) read = nullptr;

    LibGps() {
        library.find(open, "gps_open");
        library.find(stream, "gps_stream");
        library.find(close, "gps_close");
        library.find(waiting, "gps_waiting");
        library.find(read, "gps_read");
    }
    [[nodiscard]] bool loaded() const { return library.loaded(); }
    [[nodiscard]] const std::string& error() const { return library.error(); }

    static const LibGps& get() {
        static const LibGps lib;
        return lib;
    }
};

} // namespace

GpsdSource::GpsdSource(Options options)
    : mOptions(std::move(options)), mData(std::make_unique<gps_data_t>()) {}

GpsdSource::~GpsdSource() {
    disconnect();
}

bool GpsdSource::connect(double now) {
    mNextAttempt = now + mOptions.retrySeconds;
    const LibGps& gps = LibGps::get();
    if (!gps.loaded()) {
        if (!mToldNoLibrary) {
            engine::Log::warning("gpsd: libgps could not be loaded (" + gps.error() + ")");
            mToldNoLibrary = true;
        }
        return false;
    }
    *mData = gps_data_t{};
    // A connection to a local daemon is accepted or refused at once.
    if (gps.open(mOptions.host.c_str(), mOptions.port.c_str(), mData.get()) != 0) {
        return false;
    }
    mOpen = true;
    if (gps.stream(mData.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        disconnect();
        return false;
    }
    // From here on a read takes what has arrived and never waits for the rest of a line.
    const int flags = fcntl(mData->gps_fd, F_GETFL, 0);
    if (flags < 0 || fcntl(mData->gps_fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        disconnect();
        return false;
    }
    engine::Log::info(fmt::format("gpsd: connected to {}:{}", mOptions.host, mOptions.port));
    return true;
}

void GpsdSource::disconnect() {
    if (mOpen) {
        LibGps::get().close(mData.get());
        mOpen = false;
    }
}

bool GpsdSource::poll(double now) {
    const State before = mState;
    bool changed = false;
    if (!mOpen) {
        if (now < mNextAttempt || !connect(now)) {
            return false;
        }
        mState = State::WaitingForFix;
        changed = true;
    }
    const LibGps& gps = LibGps::get();
    for (int i = 0; i < MAX_MESSAGES_PER_POLL && gps.waiting(mData.get(), 0); ++i) {
        // What the next message sets, alone: libgps leaves the flags of earlier ones in place otherwise.
        mData->set = 0;
        const int read = gps.read(mData.get(), nullptr, 0);
        if (read < 0) {
            // The daemon went away: what it said last no longer holds.
            engine::Log::warning(
                fmt::format("gpsd: the connection to {}:{} closed", mOptions.host, mOptions.port));
            disconnect();
            mNextAttempt = now + mOptions.retrySeconds;
            mState = State::NotConnected;
            return true;
        }
        if (read == 0) {
            break; // only part of a message has arrived
        }
        changed = absorb(now) || changed;
    }
    if (mState == State::Fix && now - mFixTime > mOptions.staleSeconds) {
        mState = State::NoFix;
    }
    return changed || mState != before;
}

bool GpsdSource::absorb(double now) {
    if ((mData->set & MODE_SET) == 0) {
        return false;
    }
    const gps_fix_t& f = mData->fix;
    GeoSite site;
    site.latitude = f.latitude;
    site.longitude = f.longitude;
    site.height = f.mode >= MODE_3D && std::isfinite(f.altHAE) ? f.altHAE : 0.0;
    if (f.mode < MODE_2D || (mData->set & LATLON_SET) == 0 || !site.valid()) {
        if (mState == State::Fix || mState == State::WaitingForFix) {
            mState = State::NoFix;
            return true;
        }
        return false;
    }
    const bool moved = mState != State::Fix || site.latitude != mFix.latitude ||
                       site.longitude != mFix.longitude || site.height != mFix.height;
    mFix = site;
    mFixTime = now;
    mState = State::Fix;
    return moved;
}

std::optional<GeoSite> GpsdSource::fix() const {
    if (mState != State::Fix) {
        return std::nullopt;
    }
    return mFix;
}

std::string GpsdSource::statusText() const {
    switch (mState) {
    case State::Fix:
        return "gpsd fix";
    case State::NoFix:
        return "gpsd: no fix";
    case State::WaitingForFix:
        return "gpsd: waiting for a fix";
    case State::NotConnected:
        break;
    }
    return fmt::format("gpsd: not running on {}:{}", mOptions.host, mOptions.port);
}

} // namespace app
