// The simulated device's sensors and orientation. Sections: sampling (accelerometer with the shake spike,
// gyroscope gravity, compass with its noise); setters; device orientation and screen auto-rotation.

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The spike of a scripted or keyed shake, in g along the device's x axis, over two frames.
constexpr float SHAKE_G = 4.0f;

// Brings an angle into [0, 360). std::fmod keeps the sign of its input, so -30 stays -30 and needs
// the added turn to become 330.
float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    // A tiny negative remainder such as -1e-6 rounds to exactly 360 when the turn is added in
    // float, so that case is folded to 0.
    return r >= 360.0f ? 0.0f : r;
}

bool upright(DeviceOrientation o) {
    return o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown ||
           o == DeviceOrientation::LandscapeLeft || o == DeviceOrientation::LandscapeRight;
}

} // namespace

// --- sampling -------------------------------------------------------------------------------------------

float InputSystem::nextNoise() {
    // xorshift32: reproducible runs, a different offset every sample.
    std::uint32_t& x = mState.noiseSeed;
    // The state must never be zero, since these shifts and xors would then yield zero for good.
    // From a nonzero seed they never reach it.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Scales the 32-bit value to 0..1, then to -1..1.
    return static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f;
}

void InputSystem::sampleSensors() {
    detail::InputState& s = mState;
    Vec3 spike{0.0f};
    if (s.shakeFrames > 0) {
        // A shake gives +4 g in its first sample and -4 g in its second. Lying flat and still, the
        // device reads (4, 0, -1), then (-4, 0, -1).
        spike.x = s.shakeFrames == 2 ? SHAKE_G : -SHAKE_G;
        --s.shakeFrames;
    }
    // Gravity is sampled without the movement and the spike, so it stays a unit vector during a
    // shake.
    s.sampledGravity = s.gravity;
    s.sampledAcceleration = s.gravity + s.linear + spike;
    // The generator advances only when noise is on, so samples without noise leave the sequence
    // where it was.
    float offset = s.noise > 0.0f ? nextNoise() * s.noise : 0.0f;
    // Wrapped after adding the offset: 359.8 + 0.5 reads as 0.3.
    s.sampledHeading = wrapDegrees(s.heading + offset);
}

// --- setters --------------------------------------------------------------------------------------------

void InputSystem::setGravity(Vec3 g) {
    // The finite tests are needed besides the length test, because a NaN length compares false
    // with the limit and would pass.
    if (glm::length(g) < 1e-6f || !std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::warning("Input::setGravity(): gravity needs a direction; the zero vector is ignored");
        return;
    }
    mState.gravity = glm::normalize(g);
}

void InputSystem::setTilt(Vec3 deviceAxis, float degrees) {
    if (glm::length(deviceAxis) < 1e-6f) {
        Log::warning("Input::setTilt(): the tilt axis is the zero vector; the device stays as it is");
        return;
    }
    // Starts from the flat pose each time, so tilts replace one another and do not add up.
    setGravity(math::angleAxis(degrees, deviceAxis) * Vec3{0.0f, 0.0f, -1.0f});
}

void InputSystem::setCompassHeading(float degrees) {
    mState.heading = wrapDegrees(degrees);
}

void InputSystem::setCompassNoise(float degrees) {
    // The sign is dropped and the size capped: -3 becomes 0.99. Zero turns the noise off.
    mState.noise = std::clamp(std::fabs(degrees), 0.0f, 0.99f);
}

// --- device orientation and screen auto-rotation --------------------------------------------------------

void InputSystem::setScreenOrientation(DeviceOrientation orientation) {
    // Other values are ignored silently; the screen keeps its orientation and no event is raised.
    if (upright(orientation)) {
        mState.screen = orientation;
    }
}

void InputSystem::followOrientation() {
    detail::InputState& s = mState;
    // The device event goes out before the screen is considered, so its listeners still see the
    // old screen orientation. It is raised for face up and face down too.
    if (s.pendingDevice != s.device) {
        s.device = s.pendingDevice;
        deviceOrientationChanged.raise(s.device);
    }
    auto allowed = [&s](DeviceOrientation o) {
        return upright(o) && s.autorotate[static_cast<std::size_t>(o)];
    };
    // An allowed upright device orientation wins. Otherwise the screen stays as it is while its
    // own orientation is allowed.
    DeviceOrientation target = s.screen;
    if (upright(s.device) && allowed(s.device)) {
        target = s.device;
    } else if (!allowed(s.screen)) {
        // The current orientation has been disallowed, so the first allowed one in this order
        // replaces it. If none is allowed, target remains the current screen and nothing changes.
        for (DeviceOrientation o :
             {DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft,
              DeviceOrientation::LandscapeRight, DeviceOrientation::PortraitUpsideDown}) {
            if (allowed(o)) {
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
    // Only a change between portrait and landscape swaps the sides: 1920x1080 becomes 1080x1920
    // from LandscapeLeft to Portrait, but a half turn keeps the size. State and size are updated
    // before the event, so listeners read the new values.
    if (Input::isLandscape(from) != Input::isLandscape(target)) {
        SystemInfo::setScreenSize(SystemInfo::screenHeight(), SystemInfo::screenWidth());
    }
    screenOrientationChanged.raise(from, target);
}

} // namespace engine
