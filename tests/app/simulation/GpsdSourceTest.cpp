#include "app/simulation/GpsdSource.h"

#include "FakeGpsd.h"
#include "app/simulation/SiteSource.h"
#include "engine/core/Log.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using app::GpsdSource;
using State = app::GpsdSource::State;
using simtest::FakeGpsd;
using simtest::tpv;

namespace {

// Polls on the simulated clock until the state is reached. Loopback data arrives at once; the real-time
// bound only ends a broken run.
bool pollUntil(GpsdSource& gps, double now, State state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        gps.poll(now);
        if (gps.state() == state) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

GpsdSource::Options at(const std::string& port) {
    GpsdSource::Options options;
    options.host = "127.0.0.1";
    options.port = port;
    options.retrySeconds = 5.0;
    options.staleSeconds = 10.0;
    return options;
}

} // namespace

TEST(GpsdSource, WithoutADaemonItSaysSoAndGivesNoFix) {
    // A bound socket that does not listen refuses connections: a port where no gpsd runs.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));

    GpsdSource gps(at(port));
    EXPECT_FALSE(gps.poll(0.0));
    EXPECT_EQ(gps.state(), State::NotConnected);
    EXPECT_FALSE(gps.fix());
    EXPECT_EQ(gps.statusText(), "gpsd: not running on 127.0.0.1:" + port);
    EXPECT_FALSE(gps.poll(1.0));
    ::close(socket);
}

TEST(GpsdSource, FollowsFixesLossesAndTheDaemonGoingAwayAndComingBack) {
    engine::LogCapture log;
    FakeGpsd daemon;
    ASSERT_FALSE(daemon.port().empty());
    GpsdSource gps(at(daemon.port()));
    app::SiteSource sites;
    auto follow = [&] {
        if (auto fix = gps.fix()) {
            sites.set(app::SiteOrigin::Gpsd, *fix);
        } else {
            sites.clear(app::SiteOrigin::Gpsd);
        }
    };

    EXPECT_TRUE(gps.poll(0.0));
    EXPECT_EQ(gps.state(), State::WaitingForFix);
    ASSERT_TRUE(daemon.accept());
    EXPECT_NE(daemon.received().find("?WATCH="), std::string::npos) << "asks for the reports";

    ASSERT_TRUE(daemon.send(tpv(3, 56.25, 3.5, 12.0)));
    ASSERT_TRUE(pollUntil(gps, 0.5, State::Fix));
    ASSERT_TRUE(gps.fix());
    EXPECT_DOUBLE_EQ(gps.fix()->latitude, 56.25);
    EXPECT_DOUBLE_EQ(gps.fix()->longitude, 3.5);
    EXPECT_DOUBLE_EQ(gps.fix()->height, 12.0);
    EXPECT_EQ(gps.statusText(), "gpsd fix");
    follow();
    EXPECT_EQ(sites.text(), "56.25° N, 3.50° E · gpsd fix");

    // The receiver loses the sky: the default site is back, and the angles from it are numbers.
    ASSERT_TRUE(daemon.send(tpv(1, 0.0, 0.0, 0.0)));
    ASSERT_TRUE(pollUntil(gps, 1.0, State::NoFix));
    EXPECT_EQ(gps.statusText(), "gpsd: no fix");
    follow();
    EXPECT_EQ(sites.sourceText(), "default");

    // A 2D fix has no height; a report of no place on the Earth is no fix.
    ASSERT_TRUE(daemon.send(tpv(2, -33.85, 151.25, 99.0)));
    ASSERT_TRUE(pollUntil(gps, 2.0, State::Fix));
    EXPECT_EQ(gps.fix()->height, 0.0);
    ASSERT_TRUE(daemon.send(tpv(3, 95.0, 0.0, 0.0)));
    ASSERT_TRUE(pollUntil(gps, 3.0, State::NoFix));

    // A fix that is not renewed goes stale.
    ASSERT_TRUE(daemon.send(tpv(3, 10.0, 20.0, 0.0)));
    ASSERT_TRUE(pollUntil(gps, 4.0, State::Fix));
    gps.poll(4.0 + 10.5);
    EXPECT_EQ(gps.state(), State::NoFix);

    // gpsd goes away: the state says so, and nothing is tried again before the retry time.
    daemon.hangUp();
    ASSERT_TRUE(pollUntil(gps, 20.0, State::NotConnected));
    EXPECT_FALSE(gps.fix());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "gpsd: the connection to 127.0.0.1:"));
    gps.poll(22.0);
    EXPECT_FALSE(daemon.pending());
    // It comes back, and the next attempt finds it.
    gps.poll(25.5);
    EXPECT_EQ(gps.state(), State::WaitingForFix);
    ASSERT_TRUE(daemon.accept());
    ASSERT_TRUE(daemon.send(tpv(3, 1.25, 103.8, 5.0)));
    ASSERT_TRUE(pollUntil(gps, 26.0, State::Fix));
    EXPECT_DOUBLE_EQ(gps.fix()->longitude, 103.8);
}
