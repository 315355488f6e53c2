#pragma once

// The input and sensor state of one frame, read by everything above the platform layer.
//
// A static facade over the running application's InputSystem (app.input(), added where the run is set up):
// every call acts on it, and without one queries read the start-up state.
//
// Backends (SdlInput on the desktop, ScriptRunner in --script runs, tests) only send raw events: a finger
// went down, the mouse moved, a key went up. The frame loop's platform poll (InputSystem::poll) turns what
// arrived since the previous poll into this frame's state, so that every edge --
// a touch's began or ended phase, a button or key pressed or released this frame -- lasts exactly the one
// frame in which it is reported, however many times it is read.
//
// When a finger, button or key would get two edges in one frame (down and up between two polls), the rest of
// the raw events wait for the next poll, so that no edge is lost.
//
// Sections: touches, mouse and wheel, touch-to-mouse simulation, keyboard and text, sensors (accelerometer,
// gyroscope gravity, compass), device orientation and screen auto-rotation, backend feed, frame control.
// The state and its frame logic are InputSystem's (InputSystem.h lists its files).

#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    // Pixels from the bottom left.
    Vec2 position{0.0f};
    // The position minus the position in the previous frame; (0, 0) in the frame the touch began.
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};

// Mouse buttons by index, as Input::getMouseButton takes them.
namespace mouse {
inline constexpr int PRIMARY = 0;
inline constexpr int SECONDARY = 1;
inline constexpr int MIDDLE = 2;
inline constexpr int BUTTON_COUNT = 3;
} // namespace mouse

enum class Key {
    Unknown,
    Backspace,
    Enter,
    Escape,
    Tab,
    Space,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

class Input {
public:
    // --- Touches, in the order they went down. An ended or cancelled touch is still listed in its last frame
    // and gone in the next, when the later touches move down one place.
    static int touchCount();
    // i must be below touchCount().
    static const Touch& touch(int i);
    static const std::vector<Touch>& touches();

    // --- Mouse (real, or the first touch while touch-to-mouse simulation is on).
    static bool getMouseButton(int button);     // held
    static bool getMouseButtonDown(int button); // pressed this frame
    static bool getMouseButtonUp(int button);   // released this frame
    static Vec2 mousePosition();
    // Notches scrolled this frame x 0.1, positive away from the user; 0 in frames without scrolling.
    static float mouseWheel();
    static constexpr float WHEEL_PER_NOTCH = 0.1f;

    // --- Touch-to-mouse simulation, on by default: touch 0 also acts as the mouse. Its primary button is
    // pressed in the frame the touch began (when it began as touch 0), held while it lasts and released in
    // the frame it ended or was cancelled; the mouse position follows it meanwhile.
    static bool simulateMouseWithTouches();
    static void setSimulateMouseWithTouches(bool on);
    // True in the frames in which the mouse state comes from a touch; the UI uses it to avoid seeing the
    // same finger twice, as a touch and as the mouse.
    static bool mouseFromTouch();

    // --- Keyboard and text entry.
    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    // Text typed this frame (UTF-8), for the focused input field.
    static const std::string& inputString();
    // Script and test names: "a".."z", "0".."9", "f1".."f12", "backspace", "enter", "escape", "tab",
    // "space", "delete", "left", "right", "up", "down", "home", "end", "pageup", "pagedown", "lshift",
    // "rshift", "lctrl", "rctrl", "lalt", "ralt". Key::Unknown for anything else.
    static Key keyFromName(std::string_view name);
    static std::string_view keyName(Key key);

    // --- Sensors, sampled once per frame at the poll.
    // Acceleration in g in the device frame (x right of the screen, y up along it, z out of the screen
    // towards the user): gravity plus the device's own movement. Flat and still reads (0, 0, -1).
    static Vec3 acceleration();
    // Unit gravity in the device frame, consistent with the gravity part of acceleration().
    static Vec3 gravity();
    static bool gyroEnabled();
    static void setGyroEnabled(bool enabled);
    // True heading in degrees, [0, 360), 0 at geographic north; the same value however often it is read
    // within one frame.
    static float compassHeading();

    // --- Device orientation and screen auto-rotation. The screen turns with the device when the device
    // takes one of the four upright orientations and auto-rotation allows it; when it turns between
    // portrait and landscape, SystemInfo's screen width and height swap. Face up and face down never turn
    // the screen.
    static DeviceOrientation deviceOrientation();
    static DeviceOrientation screenOrientation();
    // The starting screen orientation (no event, no swap). A new InputSystem and reset() derive it from
    // the screen size: portrait (device portrait too) when taller than wide, else landscape left with the
    // device orientation unknown.
    static void setScreenOrientation(DeviceOrientation orientation);
    static void setAutorotate(DeviceOrientation orientation, bool allowed);
    static bool autorotate(DeviceOrientation orientation);
    static bool isLandscape(DeviceOrientation orientation);
    // The events of the device's and the screen's orientation are InputSystem's
    // (app.input().deviceOrientationChanged). Listeners that keep their own copy of the screen size swap it
    // when isLandscape differs.

    // --- Backend feed. Positions in pixels from the bottom left. Applied at the next poll, in order.
    static void touchDown(int fingerId, Vec2 position);
    static void touchMove(int fingerId, Vec2 position);
    static void touchUp(int fingerId, Vec2 position);
    static void touchCancel(int fingerId);
    static void mouseMove(Vec2 position);
    static void mouseButton(int button, bool down);
    static void wheel(float notches);
    static void key(Key key, bool down);
    static void text(std::string_view utf8);
    // The device's own movement in g, added to gravity; (0, 0, 0) when still.
    static void setLinearAcceleration(Vec3 g);
    // Gravity in the device frame (normalised; zero is refused).
    static void setGravity(Vec3 g);
    // Gravity of a device tilted from flat (screen up) by degrees about one of its own axes.
    static void setTilt(Vec3 deviceAxis, float degrees);
    // A spike of more than 3 g over the next two polls, as a shaken device reads.
    static void shake();
    static void setCompassHeading(float degrees);
    // Every sample adds a different deterministic offset within +-degrees (kept below 1 degree).
    static void setCompassNoise(float degrees);
    static void setDeviceOrientation(DeviceOrientation orientation);

    // --- Frame control (InputSystem's, for the running application).
    // Called at the start of every poll, before the raw events are applied: backends that produce events
    // per frame (the script runner) feed them here. Returns an id for removeSource (0: no input to feed).
    static int addSource(std::function<void()> source);
    static void removeSource(int id);
    // Builds this frame's state from the raw events (the application's poll step does; tests may too).
    static void poll();
    // Back to the start-up state: no touches, nothing held, flat device heading north, simulation on.
    static void reset();
};

} // namespace engine
