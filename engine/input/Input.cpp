#include "engine/input/Input.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>

namespace engine {

namespace {

enum class RawKind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseButton,
    Wheel,
    KeyEvent,
    Text
};

struct RawEvent {
    RawKind kind = RawKind::MouseMove;
    int id = 0;
    Vec2 position{0.0f};
    bool down = false;
    float amount = 0.0f;
    std::string text;
};

struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
};

struct TouchRecord {
    Touch touch;
    Vec2 last{0.0f};
};

// The spike of a scripted or keyed shake, in g along the device's x axis, over two frames.
constexpr float SHAKE_G = 4.0f;
constexpr int ORIENTATION_COUNT = 7;

struct State {
    std::deque<RawEvent> queue;

    std::vector<TouchRecord> records;
    std::vector<Touch> touches;

    std::array<ButtonState, mouse::BUTTON_COUNT> real{};
    Vec2 realPosition{0.0f};
    std::array<ButtonState, mouse::BUTTON_COUNT> reported{};
    Vec2 reportedPosition{0.0f};
    float wheel = 0.0f;

    bool simulate = true;
    int simFinger = -1;
    bool simEnded = false;
    ButtonState sim{};
    Vec2 simPosition{0.0f};

    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> keys{};
    std::string text;

    Vec3 linear{0.0f};
    Vec3 gravity{0.0f, 0.0f, -1.0f};
    int shakeFrames = 0;
    Vec3 sampledAcceleration{0.0f, 0.0f, -1.0f};
    Vec3 sampledGravity{0.0f, 0.0f, -1.0f};
    bool gyro = false;
    float heading = 0.0f;
    float noise = 0.0f;
    float sampledHeading = 0.0f;
    std::uint32_t noiseSeed = 0x9e3779b9u;

    DeviceOrientation device = DeviceOrientation::Unknown;
    DeviceOrientation pendingDevice = DeviceOrientation::Unknown;
    DeviceOrientation screen = DeviceOrientation::LandscapeLeft;
    std::array<bool, ORIENTATION_COUNT> autorotate{true, true, true, true, true, true, true};
};

State& state() {
    static State s;
    return s;
}

// Kept apart from State so that reset() leaves listeners, sources and the installation alone.
struct Wiring {
    Event<DeviceOrientation> deviceChanged;
    Event<DeviceOrientation, DeviceOrientation> screenChanged;
    std::map<int, std::function<void()>> sources;
    int nextSource = 1;
    Application* app = nullptr;
    int systemId = 0;
    ScopedConnection appGone;
};

Wiring& wiring() {
    static Wiring w;
    return w;
}

float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    return r >= 360.0f ? 0.0f : r;
}

bool upright(DeviceOrientation o) {
    return o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown ||
           o == DeviceOrientation::LandscapeLeft || o == DeviceOrientation::LandscapeRight;
}

TouchRecord* findTouch(int fingerId) {
    for (auto& r : state().records) {
        if (r.touch.fingerId == fingerId) {
            return &r;
        }
    }
    return nullptr;
}

bool over(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
}

// Applies a press or release to a button or key; false when it would give a second edge this frame.
bool applyEdge(ButtonState& b, bool down) {
    if (down) {
        if (b.held) {
            return true;
        }
        if (b.up) {
            return false;
        }
        b.held = true;
        b.down = true;
    } else {
        if (!b.held) {
            return true;
        }
        if (b.down) {
            return false;
        }
        b.held = false;
        b.up = true;
    }
    return true;
}

void move(TouchRecord& r, Vec2 position) {
    r.touch.position = position;
    if (r.touch.phase == TouchPhase::Began) {
        return;
    }
    r.touch.deltaPosition = position - r.last;
    r.touch.phase = position != r.last ? TouchPhase::Moved : TouchPhase::Stationary;
}

// False when the event has to wait for the next frame.
bool apply(const RawEvent& e) {
    State& s = state();
    switch (e.kind) {
    case RawKind::TouchDown: {
        if (TouchRecord* r = findTouch(e.id)) {
            if (over(r->touch)) {
                return false;
            }
            move(*r, e.position);
            return true;
        }
        TouchRecord r;
        r.touch = Touch{e.id, e.position, Vec2{0.0f}, TouchPhase::Began};
        r.last = e.position;
        s.records.push_back(r);
        return true;
    }
    case RawKind::TouchMove: {
        TouchRecord* r = findTouch(e.id);
        if (r == nullptr) {
            return true;
        }
        if (over(r->touch)) {
            return false;
        }
        move(*r, e.position);
        return true;
    }
    case RawKind::TouchUp:
    case RawKind::TouchCancel: {
        TouchRecord* r = findTouch(e.id);
        if (r == nullptr || over(r->touch)) {
            return true;
        }
        if (r->touch.phase == TouchPhase::Began) {
            return false;
        }
        if (e.kind == RawKind::TouchUp) {
            r->touch.position = e.position;
        }
        r->touch.deltaPosition = r->touch.position - r->last;
        r->touch.phase = e.kind == RawKind::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled;
        return true;
    }
    case RawKind::MouseMove:
        s.realPosition = e.position;
        return true;
    case RawKind::MouseButton:
        if (e.id < 0 || e.id >= mouse::BUTTON_COUNT) {
            return true;
        }
        return applyEdge(s.real[static_cast<std::size_t>(e.id)], e.down);
    case RawKind::Wheel:
        s.wheel += e.amount * Input::WHEEL_PER_NOTCH;
        return true;
    case RawKind::KeyEvent:
        if (e.id <= 0 || e.id >= static_cast<int>(Key::Count)) {
            return true;
        }
        return applyEdge(s.keys[static_cast<std::size_t>(e.id)], e.down);
    case RawKind::Text:
        s.text += e.text;
        return true;
    }
    return true;
}

void beginFrame() {
    State& s = state();
    std::erase_if(s.records, [](const TouchRecord& r) { return over(r.touch); });
    for (auto& r : s.records) {
        r.last = r.touch.position;
        r.touch.deltaPosition = Vec2{0.0f};
        r.touch.phase = TouchPhase::Stationary;
    }
    for (auto& b : s.real) {
        b.down = b.up = false;
    }
    for (auto& k : s.keys) {
        k.down = k.up = false;
    }
    s.wheel = 0.0f;
    s.text.clear();
}

void simulateMouse() {
    State& s = state();
    s.sim.down = s.sim.up = false;
    if (s.simEnded) {
        s.simFinger = -1;
        s.simEnded = false;
    }
    if (s.simFinger >= 0) {
        const TouchRecord* r = findTouch(s.simFinger);
        if (r == nullptr || over(r->touch) || !s.simulate) {
            s.sim.held = false;
            s.sim.up = true;
            s.simEnded = true;
            if (r != nullptr) {
                s.simPosition = r->touch.position;
            }
        } else {
            s.simPosition = r->touch.position;
        }
    } else if (s.simulate && !s.records.empty() && s.records.front().touch.phase == TouchPhase::Began) {
        s.simFinger = s.records.front().touch.fingerId;
        s.sim.held = s.sim.down = true;
        s.simPosition = s.records.front().touch.position;
    }

    s.reported = s.real;
    ButtonState& primary = s.reported[mouse::PRIMARY];
    const ButtonState& real = s.real[mouse::PRIMARY];
    primary.held = real.held || s.sim.held;
    primary.down = real.down || s.sim.down;
    primary.up = (real.up || s.sim.up) && !primary.held;
    s.reportedPosition = s.simFinger >= 0 ? s.simPosition : s.realPosition;
}

float nextNoise() {
    // xorshift32: reproducible runs, a different offset every sample.
    std::uint32_t& x = state().noiseSeed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f;
}

void sampleSensors() {
    State& s = state();
    Vec3 spike{0.0f};
    if (s.shakeFrames > 0) {
        spike.x = s.shakeFrames == 2 ? SHAKE_G : -SHAKE_G;
        --s.shakeFrames;
    }
    s.sampledGravity = s.gravity;
    s.sampledAcceleration = s.gravity + s.linear + spike;
    float offset = s.noise > 0.0f ? nextNoise() * s.noise : 0.0f;
    s.sampledHeading = wrapDegrees(s.heading + offset);
}

void followOrientation() {
    State& s = state();
    Wiring& w = wiring();
    if (s.pendingDevice != s.device) {
        s.device = s.pendingDevice;
        w.deviceChanged.raise(s.device);
    }
    DeviceOrientation target = s.screen;
    if (upright(s.device) && Input::autorotate(s.device)) {
        target = s.device;
    } else if (!Input::autorotate(s.screen)) {
        for (DeviceOrientation o :
             {DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft,
              DeviceOrientation::LandscapeRight, DeviceOrientation::PortraitUpsideDown}) {
            if (Input::autorotate(o)) {
                target = o;
                break;
            }
        }
    }
    if (target == s.screen) {
        return;
    }
    DeviceOrientation from = s.screen;
    s.screen = target;
    if (Input::isLandscape(from) != Input::isLandscape(target)) {
        SystemInfo::setScreenSize(SystemInfo::screenHeight(), SystemInfo::screenWidth());
    }
    w.screenChanged.raise(from, target);
}

void push(RawEvent e) {
    state().queue.push_back(std::move(e));
}

struct KeyNameEntry {
    Key key;
    std::string_view name;
};

constexpr std::array<KeyNameEntry, 23> NAMED_KEYS{{
    {Key::Backspace, "backspace"},
    {Key::Enter, "enter"},
    {Key::Escape, "escape"},
    {Key::Tab, "tab"},
    {Key::Space, "space"},
    {Key::Delete, "delete"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Home, "home"},
    {Key::End, "end"},
    {Key::PageUp, "pageup"},
    {Key::PageDown, "pagedown"},
    {Key::LeftShift, "lshift"},
    {Key::RightShift, "rshift"},
    {Key::LeftCtrl, "lctrl"},
    {Key::RightCtrl, "rctrl"},
    {Key::LeftAlt, "lalt"},
    {Key::RightAlt, "ralt"},
    {Key::Unknown, "unknown"},
    {Key::Enter, "return"},
    {Key::Escape, "esc"},
}};

constexpr std::array<std::string_view, 26> LETTERS{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                   "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                   "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 10> DIGITS{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::array<std::string_view, 12> FUNCTION_KEYS{"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                         "f7", "f8", "f9", "f10", "f11", "f12"};

} // namespace

// --- Touches

int Input::touchCount() {
    return static_cast<int>(state().touches.size());
}
const Touch& Input::touch(int i) {
    return state().touches.at(static_cast<std::size_t>(i));
}
const std::vector<Touch>& Input::touches() {
    return state().touches;
}

// --- Mouse

static const ButtonState* reportedButton(int button) {
    if (button < 0 || button >= mouse::BUTTON_COUNT) {
        return nullptr;
    }
    return &state().reported[static_cast<std::size_t>(button)];
}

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
    state().simulate = on;
}
bool Input::mouseFromTouch() {
    return state().simFinger >= 0;
}

// --- Keyboard

static const ButtonState* keyState(Key key) {
    auto i = static_cast<std::size_t>(key);
    if (key == Key::Unknown || i >= state().keys.size()) {
        return nullptr;
    }
    return &state().keys[i];
}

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

Key Input::keyFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& e : NAMED_KEYS) {
        if (e.name == lower) {
            return e.key;
        }
    }
    for (std::size_t i = 0; i < LETTERS.size(); ++i) {
        if (LETTERS[i] == lower) {
            return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < DIGITS.size(); ++i) {
        if (DIGITS[i] == lower) {
            return static_cast<Key>(static_cast<int>(Key::Num0) + static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < FUNCTION_KEYS.size(); ++i) {
        if (FUNCTION_KEYS[i] == lower) {
            return static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(i));
        }
    }
    return Key::Unknown;
}

std::string_view Input::keyName(Key key) {
    for (const auto& e : NAMED_KEYS) {
        if (e.key == key) {
            return e.name;
        }
    }
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z)) {
        return LETTERS[static_cast<std::size_t>(k - static_cast<int>(Key::A))];
    }
    if (k >= static_cast<int>(Key::Num0) && k <= static_cast<int>(Key::Num9)) {
        return DIGITS[static_cast<std::size_t>(k - static_cast<int>(Key::Num0))];
    }
    if (k >= static_cast<int>(Key::F1) && k <= static_cast<int>(Key::F12)) {
        return FUNCTION_KEYS[static_cast<std::size_t>(k - static_cast<int>(Key::F1))];
    }
    return "unknown";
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
    state().gyro = enabled;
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
    if (upright(orientation)) {
        state().screen = orientation;
    }
}
void Input::setAutorotate(DeviceOrientation orientation, bool allowed) {
    state().autorotate[static_cast<std::size_t>(orientation)] = allowed;
}
bool Input::autorotate(DeviceOrientation orientation) {
    return upright(orientation) && state().autorotate[static_cast<std::size_t>(orientation)];
}
bool Input::isLandscape(DeviceOrientation orientation) {
    return orientation == DeviceOrientation::LandscapeLeft ||
           orientation == DeviceOrientation::LandscapeRight;
}
Event<DeviceOrientation>& Input::deviceOrientationChanged() {
    return wiring().deviceChanged;
}
Event<DeviceOrientation, DeviceOrientation>& Input::screenOrientationChanged() {
    return wiring().screenChanged;
}

// --- Feed

void Input::touchDown(int fingerId, Vec2 position) {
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
    push({RawKind::MouseButton, button, Vec2{0.0f}, down, 0.0f, {}});
}
void Input::wheel(float notches) {
    push({RawKind::Wheel, 0, Vec2{0.0f}, false, notches, {}});
}
void Input::key(Key key, bool down) {
    push({RawKind::KeyEvent, static_cast<int>(key), Vec2{0.0f}, down, 0.0f, {}});
}
void Input::text(std::string_view utf8) {
    if (!utf8.empty()) {
        push({RawKind::Text, 0, Vec2{0.0f}, false, 0.0f, std::string(utf8)});
    }
}

void Input::setLinearAcceleration(Vec3 g) {
    state().linear = g;
}
void Input::setGravity(Vec3 g) {
    if (glm::length(g) < 1e-6f || !std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::warning("Input::setGravity(): gravity needs a direction; the zero vector is ignored");
        return;
    }
    state().gravity = glm::normalize(g);
}
void Input::setTilt(Vec3 deviceAxis, float degrees) {
    if (glm::length(deviceAxis) < 1e-6f) {
        Log::warning("Input::setTilt(): the tilt axis is the zero vector; the device stays as it is");
        return;
    }
    setGravity(math::angleAxis(degrees, deviceAxis) * Vec3{0.0f, 0.0f, -1.0f});
}
void Input::shake() {
    state().shakeFrames = 2;
}
void Input::setCompassHeading(float degrees) {
    state().heading = wrapDegrees(degrees);
}
void Input::setCompassNoise(float degrees) {
    state().noise = std::clamp(std::fabs(degrees), 0.0f, 0.99f);
}
void Input::setDeviceOrientation(DeviceOrientation orientation) {
    state().pendingDevice = orientation;
}

// --- Frame control

void Input::install(Application& app) {
    uninstall();
    reset();
    Wiring& w = wiring();
    w.app = &app;
    w.systemId = app.addSystem(FrameStep::PlatformPoll, [] { Input::poll(); });
    w.appGone = app.quitRequested.connect([] {
        wiring().app = nullptr;
        wiring().systemId = 0;
    });
}

void Input::uninstall() {
    Wiring& w = wiring();
    if (w.app != nullptr && w.systemId != 0) {
        w.app->removeSystem(w.systemId);
    }
    w.app = nullptr;
    w.systemId = 0;
    w.appGone.disconnect();
}

int Input::addSource(std::function<void()> source) {
    Wiring& w = wiring();
    int id = w.nextSource++;
    w.sources.emplace(id, std::move(source));
    return id;
}

void Input::removeSource(int id) {
    wiring().sources.erase(id);
}

void Input::poll() {
    // A source may remove itself (a script that ended); call a snapshot.
    std::vector<std::function<void()>> sources;
    for (const auto& [id, fn] : wiring().sources) {
        sources.push_back(fn);
    }
    for (auto& fn : sources) {
        fn();
    }

    State& s = state();
    beginFrame();
    while (!s.queue.empty()) {
        if (!apply(s.queue.front())) {
            break;
        }
        s.queue.pop_front();
    }
    s.touches.clear();
    for (const auto& r : s.records) {
        s.touches.push_back(r.touch);
    }
    simulateMouse();
    sampleSensors();
    followOrientation();
}

void Input::reset() {
    state() = State{};
    // A screen taller than wide is a device held upright; a wide one is a desktop window or a device on
    // its side, whose orientation the desktop does not know.
    if (SystemInfo::screenHeight() > SystemInfo::screenWidth()) {
        state().screen = DeviceOrientation::Portrait;
        state().device = state().pendingDevice = DeviceOrientation::Portrait;
    }
}

} // namespace engine
