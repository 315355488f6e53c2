// Sections: lookups and helpers, idle and touch-simulation settings, start, the frame (gate, classification,
// timers, gesture, shake, idle), touch handler, mouse handler, gesture steps, the safe-zone pointer-down.

#include "app/viewer/InputManager.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Published.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"

#include <glm/geometric.hpp>

namespace app {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;
namespace mouse = engine::mouse;

namespace {

bool began(const engine::Touch& t) {
    return t.phase == TouchPhase::Began;
}

// Whether the UI took the pointer in this frame's dispatch: a finger by its id, the mouse as its primary
// pointer, or, while the mouse is the first finger in disguise, that finger.
bool overUI(engine::Application& app, int fingerId) {
    auto* ui = app.find<engine::ui::UISystem>();
    return ui != nullptr && ui->events().isPointerOverUI(fingerId);
}

bool mouseOverUI(engine::Application& app) {
    if (Input::mouseFromTouch() && Input::touchCount() > 0) {
        return overUI(app, Input::touch(0).fingerId);
    }
    return overUI(app, -1 - mouse::PRIMARY);
}

PinchScaleManager* zoom() {
    return PinchScaleManager::Instance();
}

bool anyKeyPressed() {
    // Starts at 1, so the key with value 0 is not asked about; Count is the end mark, not a key.
    for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
        if (Input::getKeyDown(static_cast<engine::Key>(k))) {
            return true;
        }
    }
    return false;
}

} // namespace

InputManager* InputManager::Instance() {
    return engine::Published<InputManager>{}.findOrLookUp();
}

void InputManager::setIdleAllowed(bool allowed) {
    if (allowed == _idleAllowed) {
        return;
    }
    _idleAllowed = allowed;
    engine::Log::info("was changed");
    // Switching idle off ends a running idle at once and clears the timer, so the wait starts from
    // zero when it is allowed again.
    if (!allowed) {
        timeSinceLastInput = 0.0f;
        endIdle();
    }
}

void InputManager::SetIdleMode(bool mode) {
    // Restarts the wait even when the permission stays the same, a case in which setIdleAllowed
    // returns early.
    timeSinceLastInput = 0.0f;
    setIdleAllowed(mode);
}

void InputManager::SetSimulateTouch(bool active) {
    Input::setSimulateMouseWithTouches(active);
}

void InputManager::start() {
    // With no camera manager, camOrbit keeps its null default and isOrbitMode stays true, which is
    // why the camera is tested before each use.
    if (auto* cameras = CameraManager::Instance()) {
        camOrbit = cameras->OrbitCam();
        isOrbitMode = cameras->isInOrbitMode;
        mModeUpdate = cameras->OnCameraModeUpdate.connect(this, &InputManager::onCameraModeUpdate);
    }
    // Squared once, from 3 to 9, to compare with a squared length in detectShake without a root.
    // Running this line twice would give 81.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // With the defaults, (1/60) / 1 is about 0.017: the share of each new reading that enters the
    // filtered value.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // Starting from the current reading keeps the first difference small; from zero, the whole
    // reading would count as a jolt.
    lowPassValue = Input::acceleration();
    Input::setSimulateMouseWithTouches(true);
}

void InputManager::onCameraModeUpdate(CameraMode mode) {
    isOrbitMode = mode == CameraMode::orbit;
}

// While this holds, update returns before anything else, so the timers stand still and inputMode
// keeps its value. A camera flight closes the gate in orbit mode only.
bool InputManager::gateClosed() const {
    if (isOrbitMode && camOrbit != nullptr && camOrbit->lerpTimer < 1.0f) {
        return true;
    }
    return ViewerSurroundings::of(app()).viewerCovered();
}

// A held button counts as mouse only with fewer than two touches, so a lone finger simulating the
// mouse goes to mouseHandler and two fingers go to touchHandler. The wheel wins whatever the
// number of touches. With several fingers down, the frame in which a button goes down gives none,
// which clears the gesture.
InputManager::InputType InputManager::classify() const {
    const int touches = Input::touchCount();
    if ((Input::getMouseButton(mouse::PRIMARY) && touches < 2) || Input::mouseWheel() != 0.0f ||
        (Input::getMouseButton(mouse::SECONDARY) && touches < 2)) {
        return InputType::mouse;
    }
    if (touches == 0 || Input::getMouseButtonDown(mouse::PRIMARY) ||
        Input::getMouseButtonDown(mouse::SECONDARY) || Input::getMouseButtonDown(mouse::MIDDLE)) {
        return InputType::none;
    }
    return InputType::touch;
}

void InputManager::update() {
    if (gateClosed()) {
        return;
    }
    input = classify();
    switch (input) {
    case InputType::touch:
        touchHandler();
        break;
    case InputType::mouse:
        mouseHandler();
        break;
    case InputType::none:
        inputMode = InputModes::None;
        break;
    }
    if (anyKeyPressed()) {
        NoteUserInput();
    }
    const float dt = engine::Time::deltaTime();
    timeSinceTap += dt;
    timeSinceShake += dt;
    if (_idleAllowed) {
        timeSinceLastInput += dt;
    }
    // Runs after the handlers, so a drag begun in this frame takes its first step with start and
    // current at the same point.
    applyGesture();
    detectShake();
    // Checked last, after input of this frame has had its chance to reset the timer. The idle flag
    // makes the event fire once for each idle period. The timer does not depend on the product
    // screen, only the start of idle does.
    if (_idleAllowed && !idle && timeSinceLastInput > idleTime &&
        ViewerSurroundings::of(app()).productScreenShown()) {
        idle = true;
        OnIdle.raise();
    }
}

// In the 3D view the zoom closes in on what is under the pointer (or between the fingers).
void InputManager::zoomAt(Vec2 screenPoint, float before, float after) const {
    if (isOrbitMode && camOrbit != nullptr) {
        camOrbit->ZoomAt(screenPoint, before, after);
    }
}

void InputManager::NoteUserInput() {
    timeSinceLastInput = 0.0f;
    endIdle();
}

void InputManager::endIdle() {
    if (idle) {
        // Cleared before the event, so a listener that reports input again does not raise it a
        // second time.
        idle = false;
        OnStopIdle.raise();
    }
}

// Keeps the point where the drag began. applyGesture passes it along with the current point each
// frame, so the travel is measured from the start and not from the previous frame.
void InputManager::startOrbit(Vec2 position) {
    inputMode = InputModes::Orbit;
    startTouchPos = position;
    if (camOrbit != nullptr) {
        camOrbit->StartManualOrbit();
    }
}

void InputManager::startPan(Vec2 position) {
    inputMode = InputModes::Pan;
    startTouchPos = position;
    if (camOrbit != nullptr) {
        camOrbit->StartManualPan();
    }
}

void InputManager::startScale(Vec2 touchZero, Vec2 touchOne) {
    inputMode = InputModes::Scale;
    if (auto* z = zoom()) {
        z->StartScale(touchZero, touchOne);
    }
}

void InputManager::touchHandler() {
    const int count = Input::touchCount();
    if (count >= 1) {
        timeSinceLastInput = 0.0f;
        endIdle();
    } else {
        inputMode = InputModes::None;
    }
    if (count == 1) {
        const engine::Touch& t = Input::touch(0);
        // Tested only as the finger lands, so a drag that began on the UI does not become an orbit
        // here when it slides off.
        if (isOrbitMode && orbit3D && began(t) && !overUI(app(), t.fingerId)) {
            startOrbit(t.position);
        }
        if (began(t)) {
            // The timer is not reset by a double tap, so every further tap within doubleTapTime of the
            // first one counts again.
            if (timeSinceTap < doubleTapTime) {
                // With 0.4 s, taps at 0, 0.2 and 0.35 s raise this twice; a tap at 0.5 s starts a
                // new count.
                OnDoubleTap.raise();
            } else {
                timeSinceTap = 0.0f;
            }
        }
    } else if (count == 2) {
        const engine::Touch& a = Input::touch(0);
        const engine::Touch& b = Input::touch(1);
        // On a screen 2000 pixels high, 0.02 gives 40 pixels in one frame. Both fingers must pass
        // it in the same direction, which tells a swipe from a pinch.
        const float limit = twoFingerTreshold * static_cast<float>(engine::Screen::height());
        const bool scaleAllowed = isOrbitMode ? scale3D : scaleAR;
        if (a.deltaPosition.y > limit && b.deltaPosition.y > limit) {
            // Ends a running pinch too; it needs a newly landed finger to start again.
            inputMode = InputModes::None;
            OnTwoFingerSwipe.raise(false);
        } else if (a.deltaPosition.y < -limit && b.deltaPosition.y < -limit) {
            inputMode = InputModes::None;
            OnTwoFingerSwipe.raise(true);
        } else if (scaleAllowed && (began(a) || began(b))) {
            startScale(a.position, b.position);
        }
    } else if (count == 3) {
        if (isOrbitMode && pan3D &&
            (began(Input::touch(0)) || began(Input::touch(1)) || began(Input::touch(2)))) {
            // The second touch stands for all three. applyGesture follows the same index, so the
            // two must change together.
            startPan(Input::touch(1).position);
        }
    }
}

void InputManager::mouseHandler() {
    const bool primary = Input::getMouseButton(mouse::PRIMARY);
    const bool secondary = Input::getMouseButton(mouse::SECONDARY);
    if (primary || secondary) {
        timeSinceLastInput = 0.0f;
        endIdle();
    }
    if (const float wheel = Input::mouseWheel(); wheel != 0.0f) {
        if (auto* z = zoom()) {
            // The scale is read on both sides of the scroll because zoomAt needs the pair to hold
            // the point under the pointer.
            const float before = z->ActiveScale();
            z->ScrollScale(wheel);
            zoomAt(Input::mousePosition(), before, z->ActiveScale());
        }
    }
    const bool primaryDown = Input::getMouseButtonDown(mouse::PRIMARY);
    // With both buttons held neither branch runs, so no new gesture starts, though one already
    // running goes on.
    if (primary && !secondary) {
        const bool orbitAllowed = isOrbitMode ? orbit3D : orbitAR;
        if (orbitAllowed && primaryDown && !mouseOverUI(app())) {
            startOrbit(Input::mousePosition());
        }
    } else if (secondary && !primary) {
        // No UI check for the pan: a secondary-button drag may start over a panel.
        const bool panAllowed = isOrbitMode ? pan3D : panAR;
        if (panAllowed && !primaryDown && Input::getMouseButtonDown(mouse::SECONDARY)) {
            startPan(Input::mousePosition());
        }
    }
    // Releasing either button ends the gesture even if the other is still down; another one needs
    // a fresh press.
    if (Input::getMouseButtonUp(mouse::PRIMARY) || Input::getMouseButtonUp(mouse::SECONDARY)) {
        inputMode = InputModes::None;
    }
}

// The mode can outlast its fingers, so the touch count is checked before a touch is read. When one
// of three panning fingers lifts, the mode stays Pan but nothing moves. A held gesture is applied
// each frame, even without motion.
void InputManager::applyGesture() {
    const int count = Input::touchCount();
    switch (inputMode) {
    case InputModes::Pan:
        if (input == InputType::touch && count >= 3) {
            ApplyPan(startTouchPos, Input::touch(1).position);
        } else if (input == InputType::mouse) {
            ApplyPan(startTouchPos, Input::mousePosition());
        }
        break;
    case InputModes::Scale:
        if (input == InputType::touch && count >= 2) {
            ApplyScale(Input::touch(0).position, Input::touch(1).position);
            OnPinch.raise();
        }
        break;
    case InputModes::Orbit:
        if (input == InputType::touch && count >= 1) {
            ApplyOrbit(startTouchPos, Input::touch(0).position);
        } else if (input == InputType::mouse) {
            ApplyOrbit(startTouchPos, Input::mousePosition());
        }
        break;
    case InputModes::None:
        break;
    }
}

void InputManager::detectShake() {
    const engine::Vec3 acceleration = Input::acceleration();
    // The filtered value follows slowly, so only a sudden change leaves a large difference. A jump
    // of 4 on one axis moves it by about 0.07, leaving 3.93, squared 15.5, which passes 9; a jump
    // of 3 leaves 2.95, squared 8.7, which does not.
    lowPassValue = engine::math::lerp(lowPassValue, acceleration, lowPassFilterFactor);
    const engine::Vec3 delta = acceleration - lowPassValue;
    // The cooldown keeps the swings of one shake from raising several events. Its timer starts at
    // zero, so the first moments after start raise none.
    if (glm::dot(delta, delta) >= shakeDetectionThreshold && timeSinceShake > shakeCooldown) {
        OnShake.raise();
        timeSinceShake = 0.0f;
        timeSinceLastInput = 0.0f;
        endIdle();
    }
}

// Picks the gesture by the number of fingers down. Any other count, such as a mouse press without
// touches, leaves the mode as it is.
void InputManager::OnPointerDownSafeZone() {
    if (camOrbit != nullptr && camOrbit->lerpTimer < 1.0f) {
        return;
    }
    switch (Input::touchCount()) {
    case 1:
        startOrbit(Input::touch(0).position);
        break;
    case 2:
        startScale(Input::touch(0).position, Input::touch(1).position);
        break;
    case 3:
        startPan(Input::touch(1).position);
        break;
    default:
        break;
    }
}

void InputManager::ApplyOrbit(Vec2 start, Vec2 current) {
    if (camOrbit != nullptr) {
        camOrbit->ManualOrbit(start, current);
    }
    // Raised even when there is no camera, so listeners hear of the gesture itself and not of its
    // effect.
    OnInput.raise(InputModes::Orbit);
}

void InputManager::ApplyScale(Vec2 touchZero, Vec2 touchOne) {
    if (auto* z = zoom()) {
        const float before = z->ActiveScale();
        z->PinchScale(touchZero, touchOne);
        // The fixed point is midway between the fingers: touches at (100, 200) and (300, 400) zoom
        // about (200, 300).
        zoomAt((touchZero + touchOne) * 0.5f, before, z->ActiveScale());
    }
    OnInput.raise(InputModes::Scale);
}

void InputManager::ApplyPan(Vec2 start, Vec2 current) {
    if (camOrbit != nullptr) {
        camOrbit->ManualPan(start, current);
    }
    OnInput.raise(InputModes::Pan);
}

} // namespace app
