/*
 * Plain data shared by the static facade and InputSystem. Feed calls append to the queue, while
 * sensor setters write the set values (gravity, linear, heading, noise) that sampling turns into
 * the sampled ones queries read. The member defaults are also what queries return when no
 * application runs.
 */
#pragma once

// The input state one InputSystem keeps: the raw events waiting for the next poll and what the current frame
// reports. Only the input library's own files include it.

#include "engine/input/Input.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace engine::detail {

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

// One struct serves all kinds; id holds the finger, the button index or the key value, depending
// on kind.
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

// Must equal the number of DeviceOrientation enumerators, whose values index autorotate.
inline constexpr int ORIENTATION_COUNT = 7;

struct InputState {
    std::deque<RawEvent> queue;

    std::vector<TouchRecord> records;
    std::vector<Touch> touches;

    std::array<ButtonState, mouse::BUTTON_COUNT> real{};
    Vec2 realPosition{0.0f};
    std::array<ButtonState, mouse::BUTTON_COUNT> reported{};
    Vec2 reportedPosition{0.0f};
    float wheel = 0.0f;

    bool simulate = true;
    // The finger acting as the mouse, or -1 for none.
    int simFinger = -1;
    bool simEnded = false;
    ButtonState sim{};
    Vec2 simPosition{0.0f};

    // Indexed directly by the Key value, so Key::Count must stay last in the enum.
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
    // Any nonzero seed works; a fixed one makes the noise repeat from run to run.
    std::uint32_t noiseSeed = 0x9e3779b9u;

    DeviceOrientation device = DeviceOrientation::Unknown;
    DeviceOrientation pendingDevice = DeviceOrientation::Unknown;
    DeviceOrientation screen = DeviceOrientation::LandscapeLeft;
    std::array<bool, ORIENTATION_COUNT> autorotate{true, true, true, true, true, true, true};
};

} // namespace engine::detail
