/*
 * Drives the connection checker frame by frame against a scripted ping server and compares what it
 * announces. The fixture's listeners fill two lists: updates takes the flag from
 * OnConnectionUpdate, reports takes flag and message as one text such as "true:Success". A test
 * sets the ping reply first, then starts a check and runs frames until the lists or the checker's
 * own flag show the outcome. Waiting times are counted in frames, 60 to a second.
 */
#include "app/startup/ConnectionChecker.h"

#include "tests/app/startup/StartupFixture.h"

#include <gtest/gtest.h>

using namespace app;

namespace {

class ConnectionCheckerTest : public test::StartupFixture {
protected:
    ConnectionCheckerTest() {
        // The status is static and outlives a test, so it is reset before the listeners connect;
        // that way the reset cannot land in the lists.
        ConnectionChecker::SetConnectionStatus(false);
        checker = engine::Node::create("Main")->addComponent<ConnectionChecker>();
        mUpdates = ConnectionChecker::OnConnectionUpdate.connect([this](bool c) { updates.push_back(c); });
        mStatus = EventManager::OnConnectionStatusUpdate.connect(
            [this](bool c, const std::string& m) { reports.push_back((c ? "true:" : "false:") + m); });
    }

    void firstCheck() {
        checker->CheckConnection();
        ASSERT_TRUE(runUntil([this] { return checker->InitialConnectionCheckCompleted; }, 1000));
    }

    ConnectionChecker* checker = nullptr;
    std::vector<bool> updates;
    std::vector<std::string> reports;

private:
    // Declared after the lists the listeners write to, so the connections are destroyed before the
    // lists are.
    engine::ScopedConnection mUpdates;
    engine::ScopedConnection mStatus;
};

TEST_F(ConnectionCheckerTest, FirstCheckReportsAndAlwaysRaisesTheUpdate) {
    struct Case {
        const char* name;
        test::TestReply reply;
        bool reachable;
        bool status;
        std::vector<bool> updates;
        const char* report;
    };
    test::TestReply ok;
    test::TestReply missing;
    missing.status = 404;
    missing.reason = "Not Found";
    test::TestReply odd;
    odd.status = 500;
    odd.reason = "Kaputt";
    // The status starts as false in each case. A success therefore gives two updates, one for the
    // change and one that the first check raises anyway, while a failure changes nothing and gives
    // just the latter.
    const Case cases[] = {
        {"ok", ok, true, true, {true, true}, "true:Success"},
        {"error status", missing, true, false, {false}, "false:Failed: 404 Not Found"},
        {"own reason", odd, true, false, {false}, "false:Failed: 500 Kaputt"},
        {"not reachable", ok, false, false, {false}, "false:Failed: network not reachable"},
    };
    for (const auto& c : cases) {
        ConnectionChecker::SetConnectionStatus(false);
        checker->InitialConnectionCheckCompleted = false;
        // Ends the recheck that the previous case left waiting, which could otherwise add a ping
        // or a report to this case.
        checker->stopAllRoutines();
        updates.clear();
        reports.clear();
        server.route("/ping", c.reply);
        engine::Reachability::setOverride(c.reachable ? engine::NetworkReachability::ReachableViaLocalNetwork
                                                      : engine::NetworkReachability::NotReachable);
        int hits = server.hits("/ping");
        firstCheck();
        EXPECT_EQ(ConnectionChecker::ConnectionStatus(), c.status) << c.name;
        EXPECT_EQ(updates, c.updates) << c.name;
        EXPECT_EQ(reports, std::vector<std::string>{c.report}) << c.name;
        EXPECT_EQ(server.hits("/ping") - hits, c.reachable ? 1 : 0) << c.name;
    }
}

TEST_F(ConnectionCheckerTest, TransportFailureReportsTheErrorText) {
    test::TestReply cut;
    cut.dropAtOnce = true;
    server.route("/ping", cut);
    firstCheck();
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].rfind("false:Failed: ", 0), 0U);
    EXPECT_NE(reports[0], "false:Failed: ping timeout");
}

TEST_F(ConnectionCheckerTest, PingThatNeverAnswersTimesOutAfterTenSeconds) {
    test::TestReply held;
    held.hold = true;
    server.route("/ping", held);
    // The held ping never completes, so frames need not wait for the network.
    auto httpSettings = http.settings();
    httpSettings.idleWaitSeconds = 0.0;
    http.configure(httpSettings);
    checker->CheckConnection();
    // 590 frames are 9.83 s, just short of the limit. The 30 frames allowed below reach 10.33 s,
    // so the report has to fall within that half second.
    application.runFrames(590); // 9.8 s
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(runUntil([this] { return !reports.empty(); }, 30));
    EXPECT_EQ(reports, std::vector<std::string>{"false:Failed: ping timeout"});
    EXPECT_GE(engine::Time::time(), 10.0);
}

TEST_F(ConnectionCheckerTest, RechecksFiveSecondsAfterEachCheck) {
    firstCheck();
    int hits = server.hits("/ping");
    application.runFrames(240); // 4 s
    EXPECT_EQ(server.hits("/ping"), hits);
    // Another 200 frames reach 7.33 s, which leaves room for the 5 s wait and the round trip of
    // the ping.
    ASSERT_TRUE(runUntil([&] { return reports.size() == 2; }, 200));
    EXPECT_EQ(server.hits("/ping"), hits + 1);
    EXPECT_EQ(updates, (std::vector<bool>{true, true})); // no change, no update
}

TEST_F(ConnectionCheckerTest, PausesCheckOnlyAfterTheFirstReportAndKeepOneTimer) {
    checker->CheckConnection();
    auto first = checker->checkRoutine.state();
    application.requestPause(true);
    application.runFrame();
    application.requestPause(false);
    application.runFrame();
    EXPECT_EQ(checker->checkRoutine.state(), first) << "no check may start before the first has reported";
    ASSERT_TRUE(runUntil([this] { return checker->InitialConnectionCheckCompleted; }, 1000));
    EXPECT_EQ(reports.size(), 1U);

    // Even values of i pause and odd ones resume, so the loop ends resumed at i = 5.
    for (int i = 0; i < 6; ++i) {
        application.requestPause(i % 2 == 0);
        application.runFrame();
        EXPECT_NE(checker->checkRoutine.state(), first) << "a pause or resume restarts the check";
        first = checker->checkRoutine.state();
    }
    // Only the last restarted check completes; it re-arms the one timer, which fires once in 5 s.
    ASSERT_TRUE(runUntil([this] { return reports.size() == 2; }, 1000));
    // 400 frames are 6.67 s, enough for one wait of 5 s but not for two. A second timer running
    // alongside would show up as a fourth report.
    application.runFrames(400);
    EXPECT_EQ(reports.size(), 3U);
}

} // namespace
