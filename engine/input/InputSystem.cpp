// Sections: making and hooking into the frame loop; frame control (sources, poll, reset); touches, mouse
// buttons, keys and text; touch-to-mouse simulation.

#include "engine/input/InputSystem.h"

#include "engine/core/Application.h"
#include "engine/core/SystemInfo.h"

#include <algorithm>

namespace engine {

using detail::ButtonState;
using detail::RawEvent;
using detail::RawKind;
using detail::TouchRecord;

namespace {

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

} // namespace

// --- making and hooking into the frame loop ------------------------------------------------------------

InputSystem::InputSystem() {
    reset();
}

InputSystem::InputSystem(Application& application) : mApplication(&application) {
    reset();
    mSystem = application.addSystem(FrameStep::PlatformPoll, [this] { poll(); });
}

InputSystem::~InputSystem() {
    if (mApplication != nullptr) {
        mApplication->removeSystem(mSystem);
    }
}

// --- frame control --------------------------------------------------------------------------------------

int InputSystem::addSource(std::function<void()> source) {
    int id = mNextSource++;
    mSources.emplace(id, std::move(source));
    return id;
}

void InputSystem::removeSource(int id) {
    mSources.erase(id);
}

void InputSystem::poll() {
    // A source may remove itself (a script that ended); call a snapshot.
    std::vector<std::function<void()>> sources;
    for (const auto& [id, fn] : mSources) {
        sources.push_back(fn);
    }
    for (auto& fn : sources) {
        fn();
    }

    detail::InputState& s = mState;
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

void InputSystem::reset() {
    mState = detail::InputState{};
    // A screen taller than wide is a device held upright; a wide one is a desktop window or a device on
    // its side, whose orientation the desktop does not know.
    if (SystemInfo::screenHeight() > SystemInfo::screenWidth()) {
        mState.screen = DeviceOrientation::Portrait;
        mState.device = mState.pendingDevice = DeviceOrientation::Portrait;
    }
}

// --- touches, mouse buttons, keys and text -------------------------------------------------------------

TouchRecord* InputSystem::findTouch(int fingerId) {
    for (auto& r : mState.records) {
        if (r.touch.fingerId == fingerId) {
            return &r;
        }
    }
    return nullptr;
}

void InputSystem::beginFrame() {
    detail::InputState& s = mState;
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

// False when the event has to wait for the next frame.
bool InputSystem::apply(const RawEvent& e) {
    detail::InputState& s = mState;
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

// --- touch-to-mouse simulation --------------------------------------------------------------------------

void InputSystem::simulateMouse() {
    detail::InputState& s = mState;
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

} // namespace engine
