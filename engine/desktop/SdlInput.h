#pragma once

// The desktop input backend: SDL mouse, keyboard, text and touch-screen events become Input's raw events.
//
// Made with Feed::WatchQueue (app.add<SdlInput>() once the window exists), it watches SDL's event queue
// (SDL_AddEventWatch), so every event reaches it whoever pumps the queue -- the window drains it in its poll
// and needs to know nothing of input. Made with Feed::ByHand, handleEvent() takes events directly (tests, or
// a pump of one's own). The events go to the running application's Input.
//
// Positions are converted to drawable pixels from the bottom left of the event's window. Mouse events
// that SDL synthesises from touches are ignored: touches arrive as touches, and Input's touch-to-mouse
// simulation makes the mouse of them.
//
// The simulated device (sensors a desktop lacks) is driven with Alt held:
//   Alt+S            shake (one spike of more than 3 g)
//   Alt+Up / Down    tilt about the device's x axis by -5 / +5 degrees (top edge away from / towards you)
//   Alt+Left / Right tilt about the device's y axis by -5 / +5 degrees
//   Alt+F            lay the device flat again, screen up
//   Alt+Q / Alt+E    turn the compass heading by -5 / +5 degrees
//   Alt+R            rotate the device a quarter turn: portrait, landscape left, portrait upside down,
//                    landscape right, portrait
//   Alt+U / Alt+D    lay the device face up / face down (the screen does not turn)
// The keys are still reported as keys, so components that read them see them too.

#include "engine/input/Input.h"

#include <SDL2/SDL_touch.h>
#include <map>
#include <utility>

union SDL_Event;

namespace engine {

class SdlInput {
public:
    enum class Feed { WatchQueue, ByHand };

    // WatchQueue needs SDL's event subsystem initialised. Destroying it stops the watch.
    explicit SdlInput(Feed feed = Feed::WatchQueue);
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    void handleEvent(const SDL_Event& event);

    static constexpr float TILT_STEP_DEGREES = 5.0f;
    static constexpr float TURN_STEP_DEGREES = 5.0f;

    // The fingers it numbered and the simulated device's keyed state.
    struct State {
        std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
        int nextFinger = 1;
        float tiltX = 0.0f;
        float tiltY = 0.0f;
        float heading = 0.0f;
        DeviceOrientation orientation = DeviceOrientation::Unknown;
    };

private:
    State mState;
    bool mWatching = false;
};

} // namespace engine
