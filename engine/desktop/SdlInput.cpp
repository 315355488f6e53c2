// Sections: the queue watch and coordinate conversion (window points and normalised touches to drawable
// pixels); SDL buttons and keys to Input's; the simulated device's Alt keys (tilt, heading, orientation);
// focus loss; the event handler.

#include "engine/desktop/SdlInput.h"

#include "engine/core/SystemInfo.h"
#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <map>
#include <utility>

namespace engine {

namespace {

// SDL calls this as an event is added to its queue, before the window polls it. userdata is the
// SdlInput given at registration. SDL ignores what an event watch returns, so 0 drops nothing.
int SDLCALL watch(void* userdata, SDL_Event* event) {
    static_cast<SdlInput*>(userdata)->handleEvent(*event);
    return 0;
}

// An id of 0 or of a window that is gone falls back to the window with keyboard focus. That may be
// null too, so callers check the result.
SDL_Window* windowOf(Uint32 windowId) {
    SDL_Window* w = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
    return w != nullptr ? w : SDL_GetKeyboardFocus();
}

// Window coordinates (points, origin top left) to drawable pixels from the bottom left.
Vec2 toPixels(Uint32 windowId, float x, float y) {
    SDL_Window* w = windowOf(windowId);
    if (w == nullptr) {
        // Without a window there is no scale to ask for: points are taken as pixels and only y is
        // flipped.
        return {x, static_cast<float>(SystemInfo::screenHeight()) - y};
    }
    int pw = 0;
    int ph = 0;
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    SDL_GetWindowSize(w, &ww, &wh);
    // Points and pixels differ on high-density displays. In an 800x600 window with 1600x1200
    // pixels both scales are 2, so the point (100, 50) becomes (200, (600 - 50) * 2) = (200,
    // 1100). A window of zero size keeps scale 1 instead of dividing by zero.
    float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    return {x * sx, (static_cast<float>(wh) - y) * sy};
}

// Normalised touch coordinates (0..1 from the top left of the window) to pixels from the bottom left.
Vec2 touchToPixels(Uint32 windowId, float x, float y) {
    SDL_Window* w = windowOf(windowId);
    // The screen size is the fallback, overwritten below when a window is found.
    int pw = SystemInfo::screenWidth();
    int ph = SystemInfo::screenHeight();
    if (w != nullptr) {
        SDL_GetWindowSizeInPixels(w, &pw, &ph);
    }
    return {x * static_cast<float>(pw), (1.0f - y) * static_cast<float>(ph)};
}

// Other buttons, such as the side buttons of a mouse, give -1, which handleEvent() skips.
int buttonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return mouse::PRIMARY;
    case SDL_BUTTON_RIGHT:
        return mouse::SECONDARY;
    case SDL_BUTTON_MIDDLE:
        return mouse::MIDDLE;
    default:
        return -1;
    }
}

// The three range checks need Key's letters, digits and function keys to be in unbroken runs in
// SDL's order: SDLK_c is two past SDLK_a, so it becomes the value two past Key::A. Inserting an
// enumerator inside a run would shift the keys after it.
Key keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    }
    switch (k) {
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftCtrl;
    case SDLK_RCTRL:
        return Key::RightCtrl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    default:
        return Key::Unknown;
    }
}

using SdlState = SdlInput::State;

// Gravity as the tilted device feels it. With both tilts at 0 it is (0, 0, -1), the device flat
// with its screen up. The x tilt is applied first, then the y tilt, so swapping the factors
// changes the result once both are non-zero.
void applyTilt(const SdlState& s) {
    Quat q =
        math::angleAxis(s.tiltY, Vec3{0.0f, 1.0f, 0.0f}) * math::angleAxis(s.tiltX, Vec3{1.0f, 0.0f, 0.0f});
    Input::setGravity(q * Vec3{0.0f, 0.0f, -1.0f});
}

// Unknown, the starting state, and the face-up and face-down states take the default branch, so
// the first Alt+R gives Portrait.
DeviceOrientation nextUpright(DeviceOrientation o) {
    switch (o) {
    case DeviceOrientation::Portrait:
        return DeviceOrientation::LandscapeLeft;
    case DeviceOrientation::LandscapeLeft:
        return DeviceOrientation::PortraitUpsideDown;
    case DeviceOrientation::PortraitUpsideDown:
        return DeviceOrientation::LandscapeRight;
    default:
        return DeviceOrientation::Portrait;
    }
}

// Keeps the stored orientation in step with Input's, since nextUpright() steps on from the stored
// one.
void setOrientation(SdlState& s, DeviceOrientation o) {
    s.orientation = o;
    Input::setDeviceOrientation(o);
}

// The simulated device's keys (Alt held); documented in the header.
void deviceKey(SdlState& s, const SDL_KeyboardEvent& e) {
    // Tilting and turning accept key repeats, so holding the key keeps moving the device. Shaking
    // and changing orientation are single actions and ignore them.
    bool repeat = e.repeat != 0;
    switch (e.keysym.sym) {
    case SDLK_s:
        if (!repeat) {
            Input::shake();
        }
        break;
    case SDLK_UP:
        s.tiltX -= SdlInput::TILT_STEP_DEGREES;
        applyTilt(s);
        break;
    case SDLK_DOWN:
        s.tiltX += SdlInput::TILT_STEP_DEGREES;
        applyTilt(s);
        break;
    case SDLK_LEFT:
        s.tiltY -= SdlInput::TILT_STEP_DEGREES;
        applyTilt(s);
        break;
    case SDLK_RIGHT:
        s.tiltY += SdlInput::TILT_STEP_DEGREES;
        applyTilt(s);
        break;
    case SDLK_f:
        s.tiltX = s.tiltY = 0.0f;
        applyTilt(s);
        break;
    case SDLK_q:
        s.heading -= SdlInput::TURN_STEP_DEGREES;
        Input::setCompassHeading(s.heading);
        break;
    case SDLK_e:
        s.heading += SdlInput::TURN_STEP_DEGREES;
        Input::setCompassHeading(s.heading);
        break;
    case SDLK_r:
        if (!repeat) {
            setOrientation(s, nextUpright(s.orientation));
        }
        break;
    case SDLK_u:
        if (!repeat) {
            setOrientation(s, DeviceOrientation::FaceUp);
        }
        break;
    case SDLK_d:
        if (!repeat) {
            setOrientation(s, DeviceOrientation::FaceDown);
        }
        break;
    default:
        break;
    }
}

// Nothing stays held when the window loses focus: its releases would go elsewhere.
void releaseAll() {
    for (int b = 0; b < mouse::BUTTON_COUNT; ++b) {
        Input::mouseButton(b, false);
    }
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        // Input itself is asked what is held, so keys that are up get no release.
        if (Input::getKey(static_cast<Key>(k))) {
            Input::key(static_cast<Key>(k), false);
        }
    }
}

} // namespace

SdlInput::SdlInput(Feed feed) {
    if (feed == Feed::WatchQueue) {
        // SDL keeps this pointer until the destructor removes the watch, so the object must stay
        // at its address; the deleted copy operations help to ensure that.
        SDL_AddEventWatch(watch, this);
        mWatching = true;
    }
}

SdlInput::~SdlInput() {
    if (mWatching) {
        // SDL finds the watch by function and userdata together, so both must match the
        // registration.
        SDL_DelEventWatch(watch, this);
    }
}

void SdlInput::handleEvent(const SDL_Event& event) {
    SdlState& s = mState;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            Input::mouseMove(toPixels(event.motion.windowID, static_cast<float>(event.motion.x),
                                      static_cast<float>(event.motion.y)));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            int b = buttonIndex(event.button.button);
            if (b >= 0) {
                // The position goes first, so that the button change happens where the click was,
                // even if no motion event came before it.
                Input::mouseMove(toPixels(event.button.windowID, static_cast<float>(event.button.x),
                                          static_cast<float>(event.button.y)));
                Input::mouseButton(b, event.type == SDL_MOUSEBUTTONDOWN);
            }
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            // preciseY keeps the fractions that smooth-scrolling devices report. SDL marks
            // reversed scrolling as flipped, and negating the value undoes it: a flipped 1.0
            // becomes -1.0.
            float notches = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            if (notches != 0.0f) {
                Input::wheel(notches);
            }
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = event.type == SDL_KEYDOWN;
        // Only presses drive the simulated device. The event then carries on to the ordinary key
        // report below.
        if (down && (event.key.keysym.mod & KMOD_ALT) != 0) {
            deviceKey(s, event.key);
        }
        Key k = keyOf(event.key.keysym.sym);
        // Key repeats are dropped here, so a held key reaches Input as one press and one release.
        if (k != Key::Unknown && event.key.repeat == 0) {
            Input::key(k, down);
        }
        break;
    }
    case SDL_TEXTINPUT:
        Input::text(event.text.text);
        break;
    case SDL_FINGERDOWN: {
        // SDL's finger ids are told apart per touch device, so the key pairs both ids. Input gets
        // a running number instead (1, 2, 3 and so on), which a later touch doesn't reuse.
        auto key = std::make_pair(event.tfinger.touchId, event.tfinger.fingerId);
        int id = s.nextFinger++;
        s.fingers[key] = id;
        Input::touchDown(id, touchToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y));
        break;
    }
    case SDL_FINGERMOTION: {
        auto it = s.fingers.find(std::make_pair(event.tfinger.touchId, event.tfinger.fingerId));
        // A finger without an entry is ignored, for instance one still moving after a focus loss
        // cleared the map.
        if (it != s.fingers.end()) {
            Input::touchMove(it->second,
                             touchToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y));
        }
        break;
    }
    case SDL_FINGERUP: {
        auto it = s.fingers.find(std::make_pair(event.tfinger.touchId, event.tfinger.fingerId));
        if (it != s.fingers.end()) {
            // The number is read through the iterator, so the entry may be erased only after this
            // call.
            Input::touchUp(it->second,
                           touchToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y));
            s.fingers.erase(it);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            releaseAll();
            // Fingers down when focus went away never report their lift here: the system took them.
            for (const auto& [key, id] : s.fingers) {
                Input::touchCancel(id);
            }
            // With the entries gone, a late move or lift of these fingers can't follow the cancel.
            s.fingers.clear();
        }
        break;
    default:
        break;
    }
}

} // namespace engine
