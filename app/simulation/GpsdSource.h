#pragma once

#include "app/simulation/GeoSite.h"

#include <memory>
#include <optional>
#include <string>

struct gps_data_t;

namespace app {

// The ship's position from a gpsd daemon, read through libgps from the frame loop. It never waits for
// gpsd: each poll reads only what has already arrived, and a daemon that is not running, has no fix or goes
// away is a state, not an error; the connection is tried again every retrySeconds. A fix older than
// staleSeconds counts as lost (a receiver that stops reporting). The daemon is expected on this machine
// or its local network: opening the connection itself is the one step that waits, for as long as the
// network takes to accept or refuse it.
class GpsdSource {
public:
    struct Options {
        std::string host = "localhost";
        std::string port = "2947";
        double retrySeconds = 5.0;
        double staleSeconds = 10.0;
    };
    enum class State { NotConnected, WaitingForFix, NoFix, Fix };

    explicit GpsdSource(Options options);
    GpsdSource() : GpsdSource(Options{}) {}
    ~GpsdSource();
    GpsdSource(const GpsdSource&) = delete;
    GpsdSource& operator=(const GpsdSource&) = delete;

    // Once a frame, with the clock's time in seconds. True when the state or the position changed.
    bool poll(double nowSeconds);

    [[nodiscard]] State state() const { return mState; }
    // The position of the current fix; none without one.
    [[nodiscard]] std::optional<GeoSite> fix() const;
    // "gpsd fix", "gpsd: no fix", "gpsd: waiting for a fix", "gpsd: not running on localhost:2947".
    [[nodiscard]] std::string statusText() const;

private:
    bool connect(double now);
    void disconnect();
    // Takes in the last message libgps decoded; true when the state or the position changed.
    bool absorb(double now);

    Options mOptions;
    std::unique_ptr<gps_data_t> mData;
    bool mOpen = false;
    bool mToldNoLibrary = false;
    double mNextAttempt = 0.0;
    State mState = State::NotConnected;
    GeoSite mFix;
    double mFixTime = 0.0;
};

} // namespace app
