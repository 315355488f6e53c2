#pragma once

#include "app/viewer/CameraMode.h"
#include "app/viewer/InputModes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace app {

class CameraOrbit;

// Turns touches, mouse buttons, the wheel and the accelerometer into viewer actions on the product screen:
// orbit, zoom and pan of the orbit camera, the double tap, shake, two-finger swipe and pinch events, and the
// idle timer of the attract mode. It does nothing while the viewer is covered or another screen is shown. On
// the desktop a key press is the user's input too: it ends idle like a touch.
class InputManager : public engine::Behaviour<InputManager> {
public:
    enum class InputType { mouse = 0, touch = 1, none = 2 };

    bool orbitAR = false;
    bool scaleAR = true;
    bool panAR = false;
    bool orbit3D = true;
    bool scale3D = true;
    bool pan3D = true;
    InputModes inputMode = InputModes::None;
    engine::Vec2 startTouchPos{0.0f};
    CameraOrbit* camOrbit = nullptr;
    bool isOrbitMode = true;
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    float shakeDetectionThreshold = 3.0f; // squared at start
    float lowPassFilterFactor = 0.0f;
    engine::Vec3 lowPassValue{0.0f};
    float timeSinceShake = 0.0f;
    float shakeCooldown = 1.128335f;
    float twoFingerTreshold = 0.02f; // fraction of the screen height per frame
    float timeSinceTap = 0.0f;
    float doubleTapTime = 0.4f;
    float timeSinceLastInput = 0.0f;
    float idleTime = 15.0f;
    bool idle = false;
    bool _idleAllowed = true;
    InputType input = InputType::mouse;

    engine::Event<InputManager> OnIdle;
    engine::Event<InputManager> OnStopIdle;
    engine::Event<InputManager, InputModes> OnInput;
    engine::Event<InputManager> OnDoubleTap;
    engine::Event<InputManager> OnShake;
    engine::Event<InputManager, bool> OnTwoFingerSwipe; // true = downward
    engine::Event<InputManager> OnPinch;

    // The stored instance, or the first one in the loaded scenes (then stored).
    static InputManager* Instance();

    [[nodiscard]] bool idleAllowed() const { return _idleAllowed; }
    void setIdleAllowed(bool allowed);
    void SetIdleMode(bool mode);
    void SetSimulateTouch(bool active);
    void OnPointerDownSafeZone();
    // A step of the user that is not a gesture (a key, a switch): the idle timer starts over and idle
    // ends, before the step acts on what the user saw.
    void NoteUserInput();

    void ApplyOrbit(engine::Vec2 start, engine::Vec2 current);
    void ApplyScale(engine::Vec2 touchZero, engine::Vec2 touchOne);
    void ApplyPan(engine::Vec2 start, engine::Vec2 current);

private:
    void start() override;
    void update() override;

    [[nodiscard]] bool gateClosed() const;
    [[nodiscard]] InputType classify() const;
    void touchHandler();
    void mouseHandler();
    void applyGesture();
    void detectShake();
    void endIdle();
    void zoomAt(engine::Vec2 screenPoint, float before, float after) const;
    void startOrbit(engine::Vec2 position);
    void startPan(engine::Vec2 position);
    void startScale(engine::Vec2 touchZero, engine::Vec2 touchOne);
    void onCameraModeUpdate(CameraMode mode);

    engine::ScopedConnection mModeUpdate;
};

} // namespace app
