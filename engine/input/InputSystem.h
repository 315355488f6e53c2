#pragma once

#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"

#include <functional>
#include <map>

namespace engine {

class Application;

// An application's input (app.input()): the raw events the backends sent and the state of the current
// frame, which the static Input facade reads. Made with its application, it builds each frame's state in
// the platform poll step; made without one (tests), whoever holds it calls poll().
//
// Sections of its files: InputSystem.cpp (frame control; touches, mouse buttons, keys and text;
// touch-to-mouse simulation), InputSensors.cpp (accelerometer, gyroscope gravity, compass; device
// orientation and screen auto-rotation), InputKeys.cpp (key names), Input.cpp (the facade).
class InputSystem {
public:
    InputSystem();
    explicit InputSystem(Application& application);
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    ~InputSystem();

    // Called at the start of every poll, before the raw events are applied: backends that produce events
    // per frame (the script runner) feed them here. Returns an id for removeSource.
    int addSource(std::function<void()> source);
    void removeSource(int id);
    // Builds this frame's state from the raw events.
    void poll();
    // Back to the start-up state: no touches, nothing held, flat device heading north, simulation on.
    // The screen orientation follows the application's screen: portrait when taller than wide.
    void reset();

    void push(detail::RawEvent event) { mState.queue.push_back(std::move(event)); }
    [[nodiscard]] detail::InputState& state() { return mState; }
    [[nodiscard]] const detail::InputState& state() const { return mState; }

    // Raised at the poll: the device took a new orientation; then, if the screen followed, the screen's
    // (from, to).
    Event<InputSystem, DeviceOrientation> deviceOrientationChanged;
    Event<InputSystem, DeviceOrientation, DeviceOrientation> screenOrientationChanged;

    // Sensors and orientation (InputSensors.cpp).
    void setGravity(Vec3 g);
    void setTilt(Vec3 deviceAxis, float degrees);
    void setCompassHeading(float degrees);
    void setCompassNoise(float degrees);
    void setScreenOrientation(DeviceOrientation orientation);

private:
    // InputSystem.cpp
    void beginFrame();
    bool apply(const detail::RawEvent& e);
    void simulateMouse();
    detail::TouchRecord* findTouch(int fingerId);
    // InputSensors.cpp
    void sampleSensors();
    void followOrientation();
    float nextNoise();

    detail::InputState mState;
    std::map<int, std::function<void()>> mSources;
    int mNextSource = 1;
    Application* mApplication = nullptr;
    int mSystem = 0;
};

} // namespace engine
