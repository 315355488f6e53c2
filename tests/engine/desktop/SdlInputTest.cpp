/*
 * Feeds hand-made SDL events to the desktop input backend and checks what the engine's Input state
 * reports. Each test sends events, calls Input::poll() to turn them into the state of one frame,
 * and then reads positions, edges, touches, text or the simulated device sensors. A press or
 * release edge is visible only for the poll that took it in, so the calls to poll() between events
 * are part of what is tested.
 */
#include "engine/desktop/SdlInput.h"

#include "engine/core/Application.h"
#include "engine/core/SystemInfo.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Without a window the backend measures against SystemInfo's screen, as a headless test can.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size all expected positions are worked out from. Input is static state shared
        // between tests, so it is reset before each one.
        SystemInfo::setScreenSize(800, 600);
        Input::reset();
    }

    // which names the source device; SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a
    // touch.
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event mouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event keyEvent(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1 with y downwards.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    void send(const SDL_Event& e) { sdl.handleEvent(e); }

    Application app;
    InputSystem& input = app.add<InputSystem>();
    // Events come from send() here, not from SDL's own queue.
    SdlInput sdl{SdlInput::Feed::ByHand};
};

TEST_F(SdlInputTest, MousePositionsArePixelsFromTheBottomLeft) {
    send(mouseMotion(10, 20));
    Input::poll();
    // SDL counts y from the top, so 20 becomes 600 - 20 = 580.
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 580));

    send(mouseButton(SDL_BUTTON_RIGHT, true, 30, 0));
    Input::poll();
    EXPECT_TRUE(Input::getMouseButtonDown(mouse::SECONDARY));
    // The button event carries a position of its own, which moves the mouse without a motion
    // event; y 0 is the top edge and gives 600.
    EXPECT_EQ(Input::mousePosition(), Vec2(30, 600));
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreLeftToTheTouches) {
    send(mouseMotion(10, 20, SDL_TOUCH_MOUSEID));
    send(mouseButton(SDL_BUTTON_LEFT, true, 10, 20, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f));
    Input::poll();
    ASSERT_EQ(Input::touchCount(), 1);
    // 0.5 * 800 = 400 and (1 - 0.25) * 600 = 450.
    EXPECT_EQ(Input::touch(0).position, Vec2(400, 450));
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    // The primary button comes from touch-to-mouse simulation only, at the touch's place.
    EXPECT_TRUE(Input::getMouseButtonDown(mouse::PRIMARY));
    // Had the two mouse events above been taken as well, they would have competed with this
    // position by reporting (10, 580).
    EXPECT_EQ(Input::mousePosition(), Vec2(400, 450));

    send(finger(SDL_FINGERMOTION, 42, 0.75f, 0.25f));
    Input::poll();
    // Moving from 0.5 to 0.75 of the width is 0.25 * 800 = 200 pixels.
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(200, 0));
    send(finger(SDL_FINGERUP, 42, 0.75f, 0.25f));
    Input::poll();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, WheelNotchesFollowTheUsersDirection) {
    struct Case {
        float preciseY;
        Uint32 direction;
        float axis;
    };
    // One notch is 0.1 on the axis, and a flipped direction reverses the sign. The cases share one
    // backend, so they also show that a poll does not add the previous notches: after 0.1 the next
    // reads -0.2, not -0.1.
    for (const Case& c : {Case{1.0f, SDL_MOUSEWHEEL_NORMAL, 0.1f}, Case{-2.0f, SDL_MOUSEWHEEL_NORMAL, -0.2f},
                          Case{1.0f, SDL_MOUSEWHEEL_FLIPPED, -0.1f}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // Only the precise value is set; the whole-number y stays 0, so the result must come from
        // here.
        e.wheel.preciseY = c.preciseY;
        e.wheel.direction = c.direction;
        send(e);
        Input::poll();
        EXPECT_FLOAT_EQ(Input::mouseWheel(), c.axis);
    }
}

TEST_F(SdlInputTest, KeysAndTextReachTheInputState) {
    send(keyEvent(SDLK_BACKSPACE, true));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Five bytes of UTF-8 for three characters, which fit in SDL's fixed text buffer with the
    // terminator.
    std::strcpy(text.text.text, "\xC3\xA9t\xC3\xA9");
    send(text);
    Input::poll();
    EXPECT_TRUE(Input::getKeyDown(Key::Backspace));
    EXPECT_EQ(Input::inputString(), "\xC3\xA9t\xC3\xA9");
    send(keyEvent(SDLK_BACKSPACE, true, KMOD_NONE, 1)); // auto-repeat: no new edge
    Input::poll();
    EXPECT_FALSE(Input::getKeyDown(Key::Backspace));
    EXPECT_TRUE(Input::getKey(Key::Backspace));
}

TEST_F(SdlInputTest, AltKeysDriveTheSimulatedDevice) {
    send(keyEvent(SDLK_s, true, KMOD_LALT));
    Input::poll();
    // At rest the acceleration is gravity alone, (0, 0, -1), so the difference measures the shake.
    EXPECT_GT(glm::length(Input::acceleration() - Vec3(0, 0, -1)), 3.0f) << "Alt+S shakes";

    send(keyEvent(SDLK_DOWN, true, KMOD_LALT));
    // Unlike an ordinary key edge, the repeat counts as another step, hence two steps in the check
    // below.
    send(keyEvent(SDLK_DOWN, true, KMOD_LALT, 1));
    Input::poll();
    EXPECT_NEAR(math::angle(Input::gravity(), Vec3(0, 0, -1)), 2 * SdlInput::TILT_STEP_DEGREES, 1e-3f)
        << "Alt+Down tilts, and repeats keep tilting";
    // Uses the right Alt key, so both Alt keys are covered.
    send(keyEvent(SDLK_f, true, KMOD_RALT));
    Input::poll();
    EXPECT_NEAR(math::angle(Input::gravity(), Vec3(0, 0, -1)), 0.0f, 1e-3f) << "Alt+F lays it flat";

    send(keyEvent(SDLK_q, true, KMOD_LALT));
    Input::poll();
    // The heading starts at 0 and turns left, so it wraps to just below 360 instead of going
    // negative.
    EXPECT_NEAR(Input::compassHeading(), 360.0f - SdlInput::TURN_STEP_DEGREES, 1e-3f);

    // The first press gives Portrait, and the fifth is back there after the four orientations.
    const DeviceOrientation turns[] = {DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft,
                                       DeviceOrientation::PortraitUpsideDown,
                                       DeviceOrientation::LandscapeRight, DeviceOrientation::Portrait};
    for (DeviceOrientation expected : turns) {
        send(keyEvent(SDLK_r, true, KMOD_LALT));
        Input::poll();
        EXPECT_EQ(Input::deviceOrientation(), expected);
        send(keyEvent(SDLK_r, false, KMOD_LALT));
    }
    // Takes in the last release, so that the plain R below is a new press.
    Input::poll();
    send(keyEvent(SDLK_r, true)); // without Alt it is only a key
    Input::poll();
    EXPECT_EQ(Input::deviceOrientation(), DeviceOrientation::Portrait);
    EXPECT_TRUE(Input::getKeyDown(Key::R));
}

TEST_F(SdlInputTest, LosingFocusReleasesWhatIsHeld) {
    send(mouseButton(SDL_BUTTON_LEFT, true, 1, 1));
    send(keyEvent(SDLK_a, true));
    send(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
    Input::poll();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No release events are sent for the button, key or finger: the focus event alone has to end
    // all three.
    send(focus);
    Input::poll();
    EXPECT_TRUE(Input::getMouseButtonUp(mouse::PRIMARY));
    EXPECT_TRUE(Input::getKeyUp(Key::A));
    ASSERT_EQ(Input::touchCount(), 1);
    // Cancelled rather than Ended, so the touch is not taken for one the user finished by lifting
    // the finger.
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Cancelled);
}

} // namespace
