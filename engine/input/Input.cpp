// The static Input facade: every call acts on the input of the running application (app.input()). Without
// one, queries read the start-up state (no touches, nothing held, a flat device) and the feed is dropped.

#include "engine/input/Input.h"

#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"

#include <cmath>

namespace engine {

using detail::ButtonState;
using detail::RawEvent;
using detail::RawKind;

namespace {

// Looked up afresh on each call, never cached, so the facade follows whichever application is
// running at that moment. The result is null both when no application runs and when it has no
// InputSystem.
InputSystem* current() {
    Application* app = Application::tryCurrent();
    return app != nullptr ? app->find<InputSystem>() : nullptr;
}

// The fallback is a function-local static, so references that touches(), touch() and inputString()
// hand out from it stay valid after the call. It is const and default-built, so the member
// defaults of InputState define what queries read without an application.
const detail::InputState& state() {
    static const detail::InputState idle;
    InputSystem* input = current();
    return input != nullptr ? input->state() : idle;
}

// Changes the running application's input, if it has one.
template <class F> void change(F&& f) {
    // The callback gets both the system and its mutable state: setters with checks or logic go
    // through the system, plain flags and values are written straight into the state. Without an
    // input the callback does not run at all.
    if (InputSystem* input = current()) {
        f(*input, input->state());
    }
}

// Takes the event by value and moves it on, so the text string is not copied again. The callback
// runs before push() returns, which makes capturing the local by reference valid.
void push(RawEvent e) {
    change([&e](InputSystem& input, detail::InputState&) { input.push(std::move(e)); });
}

// Looks at the reported buttons, not the real ones, so a simulated press reads like a physical
// one. An index outside 0 to 2 gives null, which the three button queries turn into false.
const ButtonState* reportedButton(int button) {
    if (button < 0 || button >= mouse::BUTTON_COUNT) {
        return nullptr;
    }
    return &state().reported[static_cast<std::size_t>(button)];
}

// Key::Unknown has a slot in the array (index 0) but must never read as held, hence its own test.
// Key::Count equals the array size and fails the range test; a negative value becomes huge in the
// cast and fails it too.
const ButtonState* keyState(Key key) {
    auto i = static_cast<std::size_t>(key);
    if (key == Key::Unknown || i >= state().keys.size()) {
        return nullptr;
    }
    return &state().keys[i];
}

} // namespace

// --- Touches

int Input::touchCount() {
    return static_cast<int>(state().touches.size());
}
const Touch& Input::touch(int i) {
    // at() throws std::out_of_range for a bad index; a negative i wraps to a huge one and throws
    // as well. Without an application the list is empty, so every index throws.
    return state().touches.at(static_cast<std::size_t>(i));
}
const std::vector<Touch>& Input::touches() {
    return state().touches;
}

// --- Mouse

bool Input::getMouseButton(int button) {
    const ButtonState* b = reportedButton(button);
    return b != nullptr && b->held;
}
bool Input::getMouseButtonDown(int button) {
    const ButtonState* b = reportedButton(button);
    return b != nullptr && b->down;
}
bool Input::getMouseButtonUp(int button) {
    const ButtonState* b = reportedButton(button);
    return b != nullptr && b->up;
}
Vec2 Input::mousePosition() {
    return state().reportedPosition;
}
float Input::mouseWheel() {
    return state().wheel;
}

bool Input::simulateMouseWithTouches() {
    return state().simulate;
}
void Input::setSimulateMouseWithTouches(bool on) {
    change([on](InputSystem&, detail::InputState& s) { s.simulate = on; });
}
bool Input::mouseFromTouch() {
    // simFinger is -1 while no touch drives the mouse; finger id 0 is a valid one, hence >= 0.
    return state().simFinger >= 0;
}

// --- Keyboard

bool Input::getKey(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->held;
}
bool Input::getKeyDown(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->down;
}
bool Input::getKeyUp(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->up;
}
const std::string& Input::inputString() {
    return state().text;
}

// --- Sensors

Vec3 Input::acceleration() {
    return state().sampledAcceleration;
}
Vec3 Input::gravity() {
    return state().sampledGravity;
}
bool Input::gyroEnabled() {
    return state().gyro;
}
void Input::setGyroEnabled(bool enabled) {
    // Only the flag is stored; sampleSensors() fills the gravity reading whether it is on or off.
    change([enabled](InputSystem&, detail::InputState& s) { s.gyro = enabled; });
}
float Input::compassHeading() {
    return state().sampledHeading;
}

// --- Orientation

DeviceOrientation Input::deviceOrientation() {
    return state().device;
}
DeviceOrientation Input::screenOrientation() {
    return state().screen;
}
void Input::setScreenOrientation(DeviceOrientation orientation) {
    change(
        [orientation](InputSystem& input, detail::InputState&) { input.setScreenOrientation(orientation); });
}
void Input::setAutorotate(DeviceOrientation orientation, bool allowed) {
    // The enum value is the array index. Nothing turns here: followOrientation() reads the flag
    // when it next runs, and clearing the flag of the current screen orientation can then move the
    // screen to another one.
    change([orientation, allowed](InputSystem&, detail::InputState& s) {
        s.autorotate[static_cast<std::size_t>(orientation)] = allowed;
    });
}
bool Input::autorotate(DeviceOrientation orientation) {
    // The flags of Unknown, FaceUp and FaceDown start out true like the others, so they are masked
    // here and read as not allowed. The test also comes before the indexing, which keeps an
    // out-of-range value away from the array.
    const bool upright =
        orientation == DeviceOrientation::Portrait || orientation == DeviceOrientation::PortraitUpsideDown ||
        orientation == DeviceOrientation::LandscapeLeft || orientation == DeviceOrientation::LandscapeRight;
    return upright && state().autorotate[static_cast<std::size_t>(orientation)];
}
bool Input::isLandscape(DeviceOrientation orientation) {
    return orientation == DeviceOrientation::LandscapeLeft ||
           orientation == DeviceOrientation::LandscapeRight;
}

// --- Feed

void Input::touchDown(int fingerId, Vec2 position) {
    // The braces fill RawEvent in member order: kind, id, position, down, amount, text. Each feed
    // call sets the members its kind uses and passes neutral values for the rest, so reordering
    // the struct would break these calls.
    push({RawKind::TouchDown, fingerId, position, true, 0.0f, {}});
}
void Input::touchMove(int fingerId, Vec2 position) {
    push({RawKind::TouchMove, fingerId, position, true, 0.0f, {}});
}
void Input::touchUp(int fingerId, Vec2 position) {
    push({RawKind::TouchUp, fingerId, position, false, 0.0f, {}});
}
void Input::touchCancel(int fingerId) {
    push({RawKind::TouchCancel, fingerId, Vec2{0.0f}, false, 0.0f, {}});
}
void Input::mouseMove(Vec2 position) {
    push({RawKind::MouseMove, 0, position, false, 0.0f, {}});
}
void Input::mouseButton(int button, bool down) {
    // The id member carries the button index here, and the key's integer value in key(). Neither
    // is range-checked at this point.
    push({RawKind::MouseButton, button, Vec2{0.0f}, down, 0.0f, {}});
}
void Input::wheel(float notches) {
    push({RawKind::Wheel, 0, Vec2{0.0f}, false, notches, {}});
}
void Input::key(Key key, bool down) {
    push({RawKind::KeyEvent, static_cast<int>(key), Vec2{0.0f}, down, 0.0f, {}});
}
void Input::text(std::string_view utf8) {
    // Empty text would only put an event without effect in the queue. The view is copied into a
    // string because the event waits for a poll, by which time the caller's buffer may be gone.
    if (!utf8.empty()) {
        push({RawKind::Text, 0, Vec2{0.0f}, false, 0.0f, std::string(utf8)});
    }
}

void Input::setLinearAcceleration(Vec3 g) {
    // Sensor values bypass the event queue and overwrite the state at once; the next sampling
    // picks them up. Of two calls between polls only the last one counts.
    change([g](InputSystem&, detail::InputState& s) { s.linear = g; });
}
void Input::setGravity(Vec3 g) {
    change([g](InputSystem& input, detail::InputState&) { input.setGravity(g); });
}
void Input::setTilt(Vec3 deviceAxis, float degrees) {
    change([=](InputSystem& input, detail::InputState&) { input.setTilt(deviceAxis, degrees); });
}
void Input::shake() {
    // Counts samplings, not time: sampleSensors() uses up one per call. Calling again during a
    // shake restarts the count at 2 instead of adding to it.
    change([](InputSystem&, detail::InputState& s) { s.shakeFrames = 2; });
}
void Input::setCompassHeading(float degrees) {
    change([degrees](InputSystem& input, detail::InputState&) { input.setCompassHeading(degrees); });
}
void Input::setCompassNoise(float degrees) {
    change([degrees](InputSystem& input, detail::InputState&) { input.setCompassNoise(degrees); });
}
void Input::setDeviceOrientation(DeviceOrientation orientation) {
    // Stored as pending until followOrientation() compares it with the current value. Several
    // changes in between collapse into the last, and going back to the current orientation raises
    // no event.
    change([orientation](InputSystem&, detail::InputState& s) { s.pendingDevice = orientation; });
}

// --- Frame control

int Input::addSource(std::function<void()> source) {
    // Does not use change() because the id has to be returned.
    InputSystem* input = current();
    return input != nullptr ? input->addSource(std::move(source)) : 0;
}
void Input::removeSource(int id) {
    change([id](InputSystem& input, detail::InputState&) { input.removeSource(id); });
}
void Input::poll() {
    change([](InputSystem& input, detail::InputState&) { input.poll(); });
}
void Input::reset() {
    change([](InputSystem& input, detail::InputState&) { input.reset(); });
}

} // namespace engine
