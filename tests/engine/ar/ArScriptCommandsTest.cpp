#include "engine/ar/ArScriptCommands.h"

#include "ArFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptRunner.h"

#include <memory>

using namespace engine;
using namespace engine::test;

namespace {

using Kind = PlaneNotice::Kind;

class ArScript : public ArTest {
protected:
    void SetUp() override { app.add<InputSystem>(); }
    void TearDown() override { runner.reset(); }

    int run(const std::string& text) {
        auto script = Script::parse(text, "ar");
        EXPECT_TRUE(script.ok()) << (script.ok() ? "" : script.error());
        if (!script.ok()) {
            return -1;
        }
        runner = std::make_unique<ScriptRunner>(std::move(*script), ScriptRunner::Options{false, {}, {}});
        runner->start(app);
        runUntil([&] { return runner->finished(); }, 600);
        return runner->exitCode();
    }

    ArScriptCommands commands{world.ar};
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ArScript, CommandsAreKnownOnlyWhileTheyExist) {
    EXPECT_TRUE(Script::parse("ar-pose 0 1 0\nar-plane-remove all").ok());
    { auto second = std::make_unique<ArScriptCommands>(world.ar); }
    EXPECT_FALSE(Script::parse("ar-pose 0 1 0").ok()) << "removed with the object that added them";
    EXPECT_EQ(ArScriptCommands::names().size(), 9u);
}

TEST_F(ArScript, PlanesPoseAndTrackingFollowTheScript) {
    world.start();
    const int code = run("ar-detect off\n"
                         "ar-plane-add 1 0 2 2\n"
                         "ar-plane-add 2 0 2 2 up 1 2\n"
                         "wait 1\n"
                         "ar-plane-size 2 3 3\n"
                         "ar-plane-state 1 unavailable\n"
                         "wait 1\n"
                         "ar-plane-add 3 1.2 1 2 vertical -1 4\n"
                         "ar-pose 0.5 1.2 0.3 20 35\n"
                         "wait 1\n"
                         "ar-plane-remove 1\n"
                         "wait 1\n"
                         "ar-plane-remove all\n"
                         "wait 1\n"
                         "wait 0.5s\n"
                         "ar-tracking lost\n"
                         "wait 1\n");
    EXPECT_EQ(code, 0) << (runner->failures().empty() ? "" : runner->failures().front());

    const auto& n = world.planeNotices;
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0].kind, Kind::Added);
    EXPECT_EQ(n[0].ids, (std::vector<TrackableId>{{0, 1}, {0, 2}}));
    EXPECT_EQ(n[1].kind, Kind::Updated);
    EXPECT_EQ(n[1].ids, (std::vector<TrackableId>{{0, 1}, {0, 2}}));
    EXPECT_EQ(n[1].states[0], TrackingState::Unavailable);
    EXPECT_EQ(n[1].sizes[1], Vec2(3, 3));
    EXPECT_EQ(n[2].kind, Kind::Added);
    EXPECT_EQ(n[3].kind, Kind::Removed);
    EXPECT_EQ(n[3].ids, (std::vector<TrackableId>{TrackableId{0, 1}}));
    EXPECT_EQ(n[4].ids, (std::vector<TrackableId>{{0, 2}, {0, 3}}));

    EXPECT_EQ(world.ar.device.position, Vec3(0.5f, 1.2f, 0.3f));
    EXPECT_EQ(world.ar.device.yaw, 20.0f);
    EXPECT_EQ(world.ar.device.pitch, 35.0f);
    ASSERT_EQ(world.trackingNotices.size(), 2u);
    EXPECT_FALSE(world.trackingNotices[1].found);
}

TEST_F(ArScript, RoomPlanesAreNamedAndAvailabilityIsScripted) {
    world.start();
    const int code = run("wait 1.5s\n"
                         "ar-plane-state floor unavailable\n"
                         "ar-plane-size floor 9 9\n"
                         "wait 1\n"
                         "ar-availability needs-install 2\n"
                         "ar-install declined 3\n");
    EXPECT_EQ(code, 0) << (runner->failures().empty() ? "" : runner->failures().front());
    ArPlane* floor = world.manager->getPlane({1, 1});
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->trackingState, TrackingState::Unavailable);
    EXPECT_EQ(floor->size, Vec2(9, 9));
    app.runFrames(240);
    EXPECT_EQ(floor->size, Vec2(9, 9)) << "a resized room plane no longer grows by itself";
    EXPECT_EQ(world.ar.availability.support(), SimulatedAvailability::Support::NeedsInstall);
    EXPECT_EQ(world.ar.availability.checkSeconds, 2.0f);
    EXPECT_EQ(world.ar.availability.installOutcome, SimulatedAvailability::InstallOutcome::Declined);
    EXPECT_EQ(world.ar.availability.installSeconds, 3.0f);
}

TEST_F(ArScript, WrongStepsFailTheRunWithAReason) {
    struct Case {
        bool session;
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {false, "ar-plane-add 1 0 2 2", "not running"},
        {false, "ar-pose 1 2", "usage: ar-pose"},
        {false, "ar-pose 1 two 3", "'two' is not a number"},
        {false, "ar-availability maybe", "expected ready, unsupported or needs-install"},
        {false, "ar-tracking sideways", "expected found or lost"},
        {false, "ar-plane-size wall 1 1", "neither a plane number"},
        {false, "ar-plane-remove 0", "neither a plane number"},
        {true, "ar-plane-add 4 0 1 1 sideways", "expected up, down, vertical or tilted"},
        {true, "ar-plane-add 4 0 1 1 up 3", "give both X and Z"},
        {true, "ar-plane-add 4 0 1 -1", "positive size"},
        {true, "ar-plane-state 5 tracking", "no plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.session && world.session == nullptr) {
            world.start();
        }
        EXPECT_EQ(run(c.line), 1);
        ASSERT_EQ(runner->failures().size(), 1u);
        EXPECT_NE(runner->failures().front().find(c.reason), std::string::npos) << runner->failures().front();
    }
}

} // namespace
