// Sections: button and key edges; touches and their phases; touch-to-mouse simulation; the wheel and text;
// sensors (shake, tilt, compass); device orientation and auto-rotation; key names.

#include "engine/input/Input.h"

#include "engine/core/Application.h"
#include "engine/core/SystemInfo.h"
#include "engine/input/InputSystem.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// An application with only its input; the facade acts on it, and the tests poll by hand.
class InputTest : public ::testing::Test {
protected:
    // Must stay declared before input: members are initialised in declaration order, and input
    // takes its reference from app.
    Application app;
    InputSystem& input = app.add<InputSystem>();
};

// One button-like thing: how to press and release it and how to read it.
struct Channel {
    // Goes into the failure messages. The entries of one loop share the same name, so a message
    // tells mouse button from key, but not which button or key.
    const char* name;
    std::function<void(bool down)> send;
    std::function<bool()> held;
    std::function<bool()> down;
    std::function<bool()> up;
};

// Wraps mouse buttons and keys in the same four functions, so that one test body checks the edge
// rules for both. The lambdas capture the loop variable by value because they are called long
// after the loop has ended; a reference would dangle.
std::vector<Channel> channels() {
    std::vector<Channel> out;
    for (int b = 0; b < mouse::BUTTON_COUNT; ++b) {
        out.push_back({"mouse button", [b](bool d) { Input::mouseButton(b, d); },
                       [b] { return Input::getMouseButton(b); }, [b] { return Input::getMouseButtonDown(b); },
                       [b] { return Input::getMouseButtonUp(b); }});
    }
    // A small sample of keys, while the loop above covers the mouse buttons from 0 up to
    // BUTTON_COUNT.
    for (Key k : {Key::A, Key::Enter, Key::Backspace, Key::F5}) {
        out.push_back({"key", [k](bool d) { Input::key(k, d); }, [k] { return Input::getKey(k); },
                       [k] { return Input::getKeyDown(k); }, [k] { return Input::getKeyUp(k); }});
    }
    return out;
}

// The expected state in the order held, down, up: {true, true, false} is the press frame and
// {false, false, true} the release frame.
struct Reading {
    bool held;
    bool down;
    bool up;
};

// Compares the three readers of a channel without polling, so it can be called repeatedly within
// one frame. The checks are EXPECT, not ASSERT, so one wrong flag doesn't hide the other two.
void expectReading(const Channel& c, Reading r, const char* when) {
    EXPECT_EQ(c.held(), r.held) << c.name << " held, " << when;
    EXPECT_EQ(c.down(), r.down) << c.name << " down, " << when;
    EXPECT_EQ(c.up(), r.up) << c.name << " up, " << when;
}

} // namespace

// Sent events show only after a poll, and a poll is what starts a new input frame. Each channel
// therefore goes send, poll, read, and a second poll without a send must clear the edge while held
// stays as it was.
TEST_F(InputTest, EdgesLastExactlyOneFrame) {
    for (const auto& c : channels()) {
        // The channels share the static Input state, so each one starts from a reset and not from
        // what the previous channel left.
        Input::reset();
        c.send(true);
        Input::poll();
        expectReading(c, {true, true, false}, "in the press frame");
        // No poll lies between this reading and the one before: an edge that was cleared by being
        // read would fail here.
        expectReading(c, {true, true, false}, "read again in the press frame");
        Input::poll();
        expectReading(c, {true, false, false}, "the frame after the press");
        c.send(false);
        Input::poll();
        expectReading(c, {false, false, true}, "in the release frame");
        Input::poll();
        expectReading(c, {false, false, false}, "the frame after the release");
    }
}

// Changes that arrive between two polls are played back one per frame instead of being merged.
// Press, release, press before the first poll read as down, up, down over three frames. If just
// the last state counted, the release would vanish and the second press would give no edge.
TEST_F(InputTest, PressAndReleaseBetweenTwoPollsGiveBothEdges) {
    for (const auto& c : channels()) {
        Input::reset();
        c.send(true);
        c.send(false);
        c.send(true);
        Input::poll();
        expectReading(c, {true, true, false}, "first frame");
        Input::poll();
        expectReading(c, {false, false, true}, "second frame");
        Input::poll();
        expectReading(c, {true, true, false}, "third frame");
    }
}

// Follows finger 7 through one touch, one table row per frame. The delta is the position minus
// that of the previous frame: from (10, 20) to (15, 18) gives (5, -2). The rows build on each
// other, so their order matters.
TEST_F(InputTest, ATouchGoesThroughItsPhasesWithDeltas) {
    struct Frame {
        std::function<void()> send;
        TouchPhase phase;
        Vec2 position;
        Vec2 delta;
    };
    const Frame frames[] = {
        {[] {
             Input::touchDown(7, {10, 20});
         },
         TouchPhase::Began,
         {10, 20},
         {0, 0}},
        {[] {
             Input::touchMove(7, {15, 18});
         },
         TouchPhase::Moved,
         {15, 18},
         {5, -2}},
        {[] {}, TouchPhase::Stationary, {15, 18}, {0, 0}},
        {[] {
             // A move to the place where the finger already is must not count as movement: the
             // phase is Stationary, just as in the row above, which sends nothing.
             Input::touchMove(7, {15, 18});
         },
         TouchPhase::Stationary,
         {15, 18},
         {0, 0}},
        {[] {
             // The lift brings its own position, so the Ended frame can still carry movement: 25 -
             // 15 = 10 in x.
             Input::touchUp(7, {25, 18});
         },
         TouchPhase::Ended,
         {25, 18},
         {10, 0}},
    };
    int i = 0;
    for (const auto& f : frames) {
        f.send();
        Input::poll();
        // ASSERT, because the lines below read touch 0, which needs a touch in the list.
        ASSERT_EQ(Input::touchCount(), 1) << "frame " << i;
        const Touch& t = Input::touch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, f.phase) << "frame " << i;
        EXPECT_EQ(t.position, f.position) << "frame " << i;
        EXPECT_EQ(t.deltaPosition, f.delta) << "frame " << i;
        ++i;
    }
    Input::poll();
    EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone the frame after";
}

// Down at 0, a move to 4 and a lift at 9 all arrive before one poll. The first frame reports
// Began, already at 4 but with no delta, since there was no earlier frame to measure from. The
// lift is held back to the second frame, where the delta is 9 - 4 = 5.
TEST_F(InputTest, MovesBeforeTheFirstPollKeepTheBeganPhase) {
    Input::touchDown(1, {0, 0});
    Input::touchMove(1, {4, 0});
    Input::touchUp(1, {9, 0});
    Input::poll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::touch(0).position, Vec2(4, 0));
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(0, 0));
    Input::poll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended) << "the lift waited a frame instead of being lost";
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(5, 0));
}

// An index into the touch list is not a finger's identity: fingers are listed in the order in
// which they came down, and the list closes up when one leaves. Code that follows a finger across
// frames has to go by fingerId.
TEST_F(InputTest, LaterTouchesMoveDownWhenAnEarlierOneLifts) {
    Input::touchDown(1, {0, 0});
    Input::poll();
    Input::touchDown(2, {10, 0});
    Input::touchDown(3, {20, 0});
    Input::poll();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::touch(1).fingerId, 2) << "touch 1 is the second finger down";

    // One finger is lifted and another cancelled in the same frame, on both sides of finger 2.
    // Finger 2 keeps index 1 for that frame and moves to index 0 with the next poll, when the
    // other two are dropped.
    Input::touchUp(1, {0, 0});
    Input::touchCancel(3);
    Input::poll();
    ASSERT_EQ(Input::touchCount(), 3) << "lifted touches still count in their last frame";
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::touch(1).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touch(2).phase, TouchPhase::Cancelled);

    Input::poll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).fingerId, 2);
}

TEST_F(InputTest, TheFirstTouchActsAsThePrimaryButtonWhileSimulationIsOn) {
    // Gives the real mouse a position far from the touches, so the checks can tell which of the
    // two mousePosition reports, and that the old position comes back at the end.
    Input::mouseMove({500, 500});
    Input::touchDown(1, {10, 10});
    Input::poll();
    EXPECT_TRUE(Input::getMouseButtonDown(mouse::PRIMARY));
    EXPECT_TRUE(Input::getMouseButton(mouse::PRIMARY));
    EXPECT_TRUE(Input::mouseFromTouch());
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));

    // A second finger neither presses again nor takes the pointer.
    Input::touchDown(2, {300, 300});
    // The first finger moves in the frame in which the second lands, so the pointer must follow to
    // (12, 14) and not jump to (300, 300).
    Input::touchMove(1, {12, 14});
    Input::poll();
    EXPECT_FALSE(Input::getMouseButtonDown(mouse::PRIMARY));
    EXPECT_TRUE(Input::getMouseButton(mouse::PRIMARY));
    EXPECT_EQ(Input::mousePosition(), Vec2(12, 14));

    // Lifting the first finger releases the button although the second finger is still down.
    Input::touchUp(1, {12, 14});
    Input::poll();
    EXPECT_TRUE(Input::getMouseButtonUp(mouse::PRIMARY));
    EXPECT_FALSE(Input::getMouseButton(mouse::PRIMARY));

    // The remaining finger became touch 0 but did not begin as touch 0: no press, the real mouse is back.
    Input::poll();
    EXPECT_FALSE(Input::getMouseButton(mouse::PRIMARY));
    EXPECT_FALSE(Input::mouseFromTouch());
    EXPECT_EQ(Input::mousePosition(), Vec2(500, 500));
}

TEST_F(InputTest, WithoutSimulationTouchesLeaveTheMouseAlone) {
    // Has to be switched off explicitly; the test above gets simulated mouse input without asking
    // for it.
    Input::setSimulateMouseWithTouches(false);
    Input::touchDown(1, {10, 10});
    Input::poll();
    EXPECT_FALSE(Input::getMouseButtonDown(mouse::PRIMARY));
    EXPECT_FALSE(Input::getMouseButton(mouse::PRIMARY));
    EXPECT_FALSE(Input::mouseFromTouch());
}

// The finger stays down throughout. Switching simulation off must still produce an up edge at the
// next poll, or code that saw the press would wait for a release that never comes.
TEST_F(InputTest, SwitchingSimulationOffMidTouchReleasesTheButton) {
    Input::touchDown(1, {10, 10});
    Input::poll();
    Input::setSimulateMouseWithTouches(false);
    Input::poll();
    EXPECT_TRUE(Input::getMouseButtonUp(mouse::PRIMARY));
    Input::poll();
    EXPECT_FALSE(Input::getMouseButton(mouse::PRIMARY));
}

TEST_F(InputTest, WheelAndTextCountOnlyInTheirFrame) {
    Input::wheel(2.0f);
    Input::wheel(-0.5f);
    Input::text("ab");
    Input::text("c");
    Input::poll();
    // Wheel amounts sent within a frame add up and are scaled by a tenth: (2.0 - 0.5) * 0.1 =
    // 0.15. Text pieces are joined in the order sent.
    EXPECT_FLOAT_EQ(Input::mouseWheel(), 0.15f);
    EXPECT_EQ(Input::inputString(), "abc");
    Input::poll();
    EXPECT_EQ(Input::mouseWheel(), 0.0f);
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, AShakeIsATwoFrameSpikeAboveThreeG) {
    // The reading at rest: acceleration is in units of g and includes gravity, so a device lying
    // still reads length 1 along negative z, not zero.
    const Vec3 flat{0, 0, -1};
    Input::poll();
    EXPECT_EQ(Input::acceleration(), flat);
    Input::shake();
    Input::poll();
    EXPECT_GT(glm::length(Input::acceleration() - flat), 3.0f);
    // Kept because the second sample is compared with the first, not with rest. A spike that
    // merely stayed the same for two frames would pass a check against flat but fails this one.
    Vec3 first = Input::acceleration();
    Input::poll();
    EXPECT_GT(glm::length(Input::acceleration() - first), 3.0f) << "the second frame swings back";
    Input::poll();
    EXPECT_EQ(Input::acceleration(), flat);
    EXPECT_EQ(Input::gravity(), flat) << "a shake is not a tilt";
}

TEST_F(InputTest, TiltMovesGravityAndTheAccelerationTogether) {
    struct Case {
        Vec3 axis;
        float degrees;
    };
    // Covers a negative angle and an axis that is not of unit length. The angle between two
    // vectors has no sign, so the turn of -4 degrees is compared as 4, and the length check shows
    // that the axis {1, 1, 0} does not stretch gravity.
    for (const Case& c : {Case{{1, 0, 0}, 10}, Case{{0, 1, 0}, -4}, Case{{1, 1, 0}, 45}}) {
        Input::setTilt(c.axis, c.degrees);
        Input::setLinearAcceleration({0, 0, 0});
        Input::poll();
        EXPECT_NEAR(math::angle(Input::gravity(), Vec3{0, 0, -1}), std::fabs(c.degrees), 1e-3f);
        EXPECT_NEAR(glm::length(Input::gravity()), 1.0f, 1e-5f);
        EXPECT_TRUE(math::approxEqual(Input::acceleration(), Input::gravity()));
    }
    // The last tilt of the loop is still in force, so the linear part is added to a tilted
    // gravity.
    Input::setLinearAcceleration({0.5f, 0, 0});
    Input::poll();
    EXPECT_TRUE(math::approxEqual(Input::acceleration(), Input::gravity() + Vec3{0.5f, 0, 0}));
}

TEST_F(InputTest, CompassReadsOneValuePerFrameWithinItsNoise) {
    // Read before any noise is set, so the wrapped value can be compared directly: -10 + 360 =
    // 350.
    Input::setCompassHeading(-10.0f);
    Input::poll();
    EXPECT_FLOAT_EQ(Input::compassHeading(), 350.0f) << "headings wrap into [0, 360)";

    Input::setCompassHeading(90.0f);
    Input::setCompassNoise(0.5f);
    // Marks that there is no earlier sample yet. Headings are never negative, so -1 cannot be
    // mistaken for one, and the first pass does not count as a change.
    float previous = -1.0f;
    bool changed = false;
    for (int i = 0; i < 20; ++i) {
        Input::poll();
        float h = Input::compassHeading();
        EXPECT_EQ(Input::compassHeading(), h) << "two reads in one frame agree";
        EXPECT_LE(std::fabs(h - 90.0f), 0.5f);
        changed = changed || (previous >= 0.0f && h != previous);
        previous = h;
    }
    EXPECT_TRUE(changed) << "noise gives different samples in different frames";
}

TEST_F(InputTest, TheScreenTurnsWithTheDeviceWhereAutoRotationAllows) {
    // One turn of the device with the screen orientation and size expected after it. The steps of
    // a case run in sequence, each starting from the screen that the previous one left.
    struct Step {
        DeviceOrientation device;
        DeviceOrientation screenAfter;
        int width;
        int height;
    };
    struct Case {
        const char* name;
        bool landscapeAllowed;
        std::vector<Step> steps;
    };
    using O = DeviceOrientation;
    // Lying face up or face down says nothing about which edge is on top, so the screen keeps its
    // orientation. Between portrait and landscape the width and height swap, while a turn from one
    // landscape to the other leaves them at 1920 by 1080.
    const std::vector<Case> cases = {
        {"free rotation",
         true,
         {{O::LandscapeLeft, O::LandscapeLeft, 1920, 1080},
          {O::FaceUp, O::LandscapeLeft, 1920, 1080},
          {O::LandscapeRight, O::LandscapeRight, 1920, 1080},
          {O::PortraitUpsideDown, O::PortraitUpsideDown, 1080, 1920}}},
        {"landscape forbidden",
         false,
         {{O::LandscapeLeft, O::Portrait, 1080, 1920}, {O::FaceDown, O::Portrait, 1080, 1920}}},
    };
    for (const auto& c : cases) {
        Input::reset();
        // Puts size and orientation into agreement before the first step: 1080 by 1920 is a
        // portrait screen.
        SystemInfo::setScreenSize(1080, 1920);
        Input::setScreenOrientation(O::Portrait);
        Input::setAutorotate(O::LandscapeLeft, c.landscapeAllowed);
        Input::setAutorotate(O::LandscapeRight, c.landscapeAllowed);
        for (const auto& s : c.steps) {
            int deviceEvents = 0;
            int screenEvents = 0;
            // The counters are declared before the two handles, so they are destroyed after them,
            // and they start from 0 in each step.
            auto d = input.deviceOrientationChanged.connect([&](O) { ++deviceEvents; });
            auto sc = input.screenOrientationChanged.connect([&](O, O) { ++screenEvents; });
            O before = Input::screenOrientation();
            Input::setDeviceOrientation(s.device);
            // The first poll applies the turn. The second has nothing new to report, so an event
            // that was sent again for an unchanged orientation would make the counts below wrong.
            Input::poll();
            Input::poll();
            EXPECT_EQ(Input::deviceOrientation(), s.device) << c.name;
            EXPECT_EQ(Input::screenOrientation(), s.screenAfter) << c.name;
            EXPECT_EQ(deviceEvents, 1) << c.name << ": one event per device change";
            // A device turn does not imply a screen turn: FaceUp after LandscapeLeft gives one
            // device event and no screen event.
            EXPECT_EQ(screenEvents, before != s.screenAfter ? 1 : 0) << c.name;
            EXPECT_EQ(SystemInfo::screenWidth(), s.width) << c.name;
            EXPECT_EQ(SystemInfo::screenHeight(), s.height) << c.name;
        }
    }
}

TEST_F(InputTest, ForbiddingTheCurrentOrientationTurnsTheScreenBack) {
    SystemInfo::setScreenSize(1920, 1080);
    Input::setScreenOrientation(DeviceOrientation::LandscapeLeft);
    // No device turn is sent here. Withdrawing permission for both landscape orientations is
    // enough to make the next poll turn the screen to portrait and swap its size from 1920 by
    // 1080.
    Input::setAutorotate(DeviceOrientation::LandscapeLeft, false);
    Input::setAutorotate(DeviceOrientation::LandscapeRight, false);
    Input::poll();
    EXPECT_EQ(Input::screenOrientation(), DeviceOrientation::Portrait);
    EXPECT_EQ(SystemInfo::screenWidth(), 1080);
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    // Runs over the enum values from 1 up to, but not including, Count, so a newly added key is
    // covered by itself. It fails if a key has no usable name or if two keys share one.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        auto key = static_cast<Key>(k);
        EXPECT_EQ(Input::keyFromName(Input::keyName(key)), key) << Input::keyName(key);
    }
    // An alias maps to the same key as the name that keyName gives, and an unknown name yields
    // Key::Unknown.
    EXPECT_EQ(Input::keyFromName("Return"), Key::Enter);
    EXPECT_EQ(Input::keyFromName("nosuchkey"), Key::Unknown);
}
