#include "app/viewer/CameraOrbit.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"

namespace app {

namespace m = engine::math;
using engine::Vec2;
using engine::Vec3;

float CameraOrbit::activeScale() {
    auto* scale = PinchScaleManager::Instance();
    return scale != nullptr ? scale->ActiveScale() : 1.0f;
}

Vec3 CameraOrbit::ClampRot(Vec3 r) const {
    while (r.y < -180.0f) {
        r.y += 360.0f;
    }
    while (r.y > 180.0f) {
        r.y -= 360.0f;
    }
    while (r.x < 0.0f) {
        r.x += 360.0f;
    }
    while (r.x > 360.0f) {
        r.x -= 360.0f;
    }
    r.y = m::clamp(r.y, yMin, yMax);
    return r;
}

void CameraOrbit::ApplyTransform() {
    if (target == nullptr) {
        return;
    }
    rot = ClampRot(rot);
    const engine::Quat q = m::euler(Vec3(rot.y, rot.x, rot.z));
    const Vec3 offset = q * Vec3(0.0f, 0.0f, -distance / activeScale()) + center + centerOffset;
    transform().setRotation(target->transform.localRotation() * q);
    transform().setPosition(target->transform.position() + offset);
}

void CameraOrbit::SetLerpTarget(float d, Vec3 r, Vec3 c, float s) {
    targetDistance = ViewerSurroundings::of(app()).mobileLayout() ? d * 2.0f : d;
    targetRot = ClampRot(r);
    targetCenter = c;
    targetScale = s;
}

void CameraOrbit::SetLerpStart() {
    startCenter = center;
    // Every transition starts close to the centre and moves out, whatever the distance was.
    startDistance = 2.0f;
    const Vec3 e = transform().eulerAngles();
    startRot = Vec3(e.y, e.x, e.z);
    lerpTimer = 0.0f;
    startScale = 1.0f;
    startedLerping = true;
}

void CameraOrbit::LerpOrbit(float t) {
    distance = m::lerp(startDistance, targetDistance, t);
    rot.x = m::lerpAngle(startRot.x, targetRot.x, t);
    rot.y = m::lerpAngle(startRot.y, targetRot.y, t);
    rot.z = m::lerpAngle(startRot.z, targetRot.z, t);
    if (auto* scale = PinchScaleManager::Instance()) {
        // Written directly: a framing may ask for a scale outside the pinch limits.
        scale->scale3D = m::lerp(startScale, targetScale, t);
        scale->ApplyScale();
    }
    center = m::lerp(startCenter, targetCenter, t);
}

void CameraOrbit::stepTransition() {
    lerpTimer += engine::Time::deltaTime() / lerpDuration;
    LerpOrbit(m::smootherstep(lerpTimer));
    lerpTimer = std::min(lerpTimer, 1.0f);
}

void CameraOrbit::OrbitToTarget(IsolationObject* it, bool /*resetTarget*/) {
    centerOffset = Vec3(0.0f);
    if (it != nullptr) {
        SetLerpTarget(it->orbitDistance, Vec3(it->orbitXY.x, it->orbitXY.y, 0.0f), it->orbitCenter,
                      it->orbitScale);
        currentIt = engine::Weak<IsolationObject>(it);
    } else {
        SetLerpTarget(distance, Vec3(transform().eulerAngles().y, 30.0f, 0.0f), Vec3(0.0f), 1.0f);
    }
    SetLerpStart();
    stepTransition();
    ApplyTransform();
}

void CameraOrbit::AllowOrbit(bool allow) {
    allowOrbit = allow;
    if (!allow) {
        transform().setPosition(Vec3(0.0f, 0.1f, -2.0f));
        transform().setRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void CameraOrbit::StartManualOrbit() {
    startRot = rot;
}

void CameraOrbit::ManualOrbit(Vec2 start, Vec2 current) {
    const auto h = static_cast<float>(engine::Screen::height());
    rot.x = startRot.x + orbitSpeed.x * (current.x - start.x) / h;
    rot.y = startRot.y - orbitSpeed.y * (current.y - start.y) / h;
}

void CameraOrbit::StartManualPan() {
    startCenter = center;
}

void CameraOrbit::ManualPan(Vec2 start, Vec2 current) {
    const auto h = static_cast<float>(engine::Screen::height());
    const float scale = activeScale();
    center = startCenter - transform().right() * ((current.x - start.x) / h) * panSpeed.x / scale -
             transform().up() * ((current.y - start.y) / h) * panSpeed.y / scale;
}

void CameraOrbit::OnIdle() {
    if (node().activeInHierarchy()) {
        OrbitToTarget(currentIt.get(), false);
        idle = true;
    }
}

void CameraOrbit::OnIdleStop() {
    idle = false;
}

void CameraOrbit::SpecialIdle(engine::Node* /*model*/) {
    if (!node().activeInHierarchy()) {
        return;
    }
    if (auto* input = InputManager::Instance()) {
        input->OnInput.add(this, &CameraOrbit::SpecialIdleEnd);
    }
    idle = true;
}

void CameraOrbit::SpecialIdleEnd(InputModes /*mode*/) {
    if (auto* input = InputManager::Instance()) {
        input->OnInput.remove(this, &CameraOrbit::SpecialIdleEnd);
    }
    idle = false;
}

void CameraOrbit::start() {
    if (auto* input = InputManager::Instance()) {
        mIdle = input->OnIdle.connect(this, &CameraOrbit::OnIdle);
        mStopIdle = input->OnStopIdle.connect(this, &CameraOrbit::OnIdleStop);
    }
    if (auto* models = ModelManager::Instance()) {
        mModelChanged = models->OnModelChanged.connect(this, &CameraOrbit::SpecialIdle);
    }
}

void CameraOrbit::update() {
    if (!allowOrbit) {
        return;
    }
    if (lerpTimer < 1.0f) {
        stepTransition();
    } else if (startedLerping) {
        startedLerping = false;
        OnStoppedLerping.raise();
    } else if (idle) {
        rot.x += engine::Time::deltaTime() * orbitSpeed.x * 0.05f;
    }
    ApplyTransform();
}

void CameraOrbit::onDestroy() {
    // The special-idle listener is added by identity; it must not outlive the camera.
    if (auto* input = InputManager::Instance()) {
        while (!input->OnInput.empty()) {
            const auto before = input->OnInput.size();
            input->OnInput.remove(this, &CameraOrbit::SpecialIdleEnd);
            if (input->OnInput.size() == before) {
                break;
            }
        }
    }
}

} // namespace app
