/*
 * Places the camera around a target from an angle, a distance and a centre, which either a timed
 * transition or the user's dragging changes. Framing calls fill the target values, record the
 * current pose as the start and let update() blend between them; drags and the idle spin change
 * the live values directly. ApplyTransform then turns those values into the camera's pose. In rot,
 * x is the yaw and y the pitch, so they change places whenever Euler angles are built or read. The
 * centre is relative to the target's position, and the distance is divided by the zoom scale.
 */
#include "app/viewer/CameraOrbit.h"

#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelFraming.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/PinchScaleManager.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace app {

namespace m = engine::math;
using engine::Vec2;
using engine::Vec3;

namespace {
// Views round the model at which its fit is checked.
constexpr int SPIN_SAMPLES = 12;
} // namespace

float CameraOrbit::activeScale() {
    auto* scale = PinchScaleManager::Instance();
    return scale != nullptr ? scale->ActiveScale() : 1.0f;
}

// Yaw is wrapped into 0..360, so -30 becomes 330. Pitch is wrapped into -180..180 before it is
// limited: 350 has to become -10 first, or it would be cut to yMax.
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
    // With no rotation and no offsets, a distance of 3 at zoom scale 1.5 puts the camera at (0, 0,
    // -2) from the target.
    const Vec3 offset = q * Vec3(0.0f, 0.0f, -distance / activeScale()) + center + centerOffset;
    transform().setRotation(target->transform.localRotation() * q);
    transform().setPosition(target->transform.position() + offset);
}

void CameraOrbit::SetLerpTarget(float d, Vec3 r, Vec3 c, float s) {
    // A phone layout doubles the distance, 2 becoming 4. Callers with a distance already fitted to
    // the screen must write targetDistance again afterwards.
    targetDistance = ViewerSurroundings::of(app()).mobileLayout() ? d * 2.0f : d;
    targetRot = ClampRot(r);
    targetCenter = c;
    targetScale = s;
}

// Resetting the timer is what starts the transition in update(), and startedLerping makes its end
// be announced once.
void CameraOrbit::SetLerpStart() {
    startCenter = center;
    // Every transition starts where the camera is: starting close to the centre would show an extreme
    // close-up that then eases out each time the view is framed (a new model, the 3D view selected again).
    startDistance = distance;
    const Vec3 e = transform().eulerAngles();
    startRot = Vec3(e.y, e.x, e.z);
    lerpTimer = 0.0f;
    const auto* scale = PinchScaleManager::Instance();
    startScale = scale != nullptr ? scale->scale3D : 1.0f;
    startedLerping = true;
}

void CameraOrbit::LerpOrbit(float t) {
    distance = m::lerp(startDistance, targetDistance, t);
    // Angles need their own blend: a plain one from 350 to 10 would turn back through 340 degrees.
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
    // The timer runs from 0 to 1 whatever the duration: with a lerpDuration of 2 seconds, a frame
    // of 0.02 seconds adds 0.01.
    lerpTimer += engine::Time::deltaTime() / lerpDuration;
    LerpOrbit(m::smootherstep(lerpTimer));
    lerpTimer = std::min(lerpTimer, 1.0f);
}

// The points are in world space, while the box and centre returned are relative to the target,
// because ApplyTransform adds the target's position back. Without a camera the view keeps its
// default field of view and aspect.
CameraOrbit::Framing CameraOrbit::FitPoints(const std::vector<Vec3>& points, Vec3 r) const {
    ModelFraming::View view;
    if (const auto* camera = getComponent<engine::Camera>()) {
        view.fieldOfView = camera->fieldOfView;
        view.aspect = camera->aspect();
    }
    view.safeArea = ViewerSurroundings::of(app()).safeArea();
    r = ClampRot(r);
    const engine::Quat pivotRotation =
        target != nullptr ? target->transform.localRotation() : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const engine::Quat rotation = pivotRotation * m::euler(Vec3(r.y, r.x, r.z));
    const Vec3 pivot = target != nullptr ? target->transform.position() : Vec3(0.0f);
    Framing f;
    for (const Vec3& p : points) {
        f.box.encapsulate(p - pivot);
    }
    f.distance = ModelFraming::fitDistance(points, f.box.center() + pivot, rotation, view);
    f.center = f.box.center();
    return f;
}

std::optional<CameraOrbit::Framing> CameraOrbit::FitModel(IsolationObject& root) const {
    engine::Node& model = root.node();
    std::vector<Vec3> points = ModelFraming::localPoints(model);
    const engine::Bounds local = ModelFraming::boundsOf(points);
    // A model without points has nothing to fit; OrbitToTarget then keeps the stored distance and
    // centre, and RefitModel does nothing.
    if (local.empty()) {
        return std::nullopt;
    }
    // Where the model stands once the framing's zoom scale is applied to its parent (the zoom scale's
    // node): the parent's place and turn, the framing's scale, the model's own pose.
    engine::Mat4 parent(1.0f);
    if (const engine::Node* p = model.parent()) {
        parent = glm::translate(engine::Mat4(1.0f), p->transform.position()) *
                 glm::mat4_cast(p->transform.rotation());
    }
    const engine::Mat4 placed =
        parent * glm::scale(engine::Mat4(1.0f), Vec3(root.orbitScale)) * model.transform.localMatrix();
    for (Vec3& p : points) {
        p = Vec3(placed * engine::Vec4(p, 1.0f));
    }
    Framing f = FitPoints(points, Vec3(root.orbitXY.x, root.orbitXY.y, 0.0f));
    // A new model spins slowly, and the viewer spins it when idle: it stays inside the screen all the way
    // round.
    for (int step = 1; step < SPIN_SAMPLES; ++step) {
        // Twelve samples lie 30 degrees apart, and the fit above is the first. From a yaw of 45
        // the last is 375, which FitPoints wraps to 15. The largest distance wins; the centre is
        // the same for each yaw.
        const float yaw = root.orbitXY.x + 360.0f * static_cast<float>(step) / SPIN_SAMPLES;
        f.distance = std::max(f.distance, FitPoints(points, Vec3(yaw, root.orbitXY.y, 0.0f)).distance);
    }
    // The camera's distance is divided by the zoom scale.
    f.distance *= root.orbitScale;
    // A fit of 3 at an orbitScale of 2 is returned as 6, which ApplyTransform divides back to 3.
    return f;
}

Vec3 CameraOrbit::clampToFocus(Vec3 c) const {
    // An empty box means no limit, as for a framed part; a fitted model keeps the centre inside
    // its bounds.
    if (mFocus.empty()) {
        return c;
    }
    return glm::clamp(c, mFocus.min, mFocus.max);
}

void CameraOrbit::ZoomAt(Vec2 screenPoint, float before, float after) {
    const auto* camera = getComponent<engine::Camera>();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // scales.
    if (camera == nullptr || !(before > 0.0f) || !(after > 0.0f) || before == after) {
        return;
    }
    const engine::Vec4 px = camera->pixelRect();
    if (px.z <= 0.0f || px.w <= 0.0f) {
        return;
    }
    // The pointer in the view, -1..1 from the centre, and the view's half-size per unit of distance.
    const Vec2 ndc{2.0f * (screenPoint.x - px.x) / px.z - 1.0f, 2.0f * (screenPoint.y - px.y) / px.w - 1.0f};
    // Half the vertical view angle gives the half-height at distance 1: a field of view of 90
    // gives 1.
    const float tanY = std::tan(0.5f * camera->fieldOfView * m::DEG2RAD);
    const float tanX = tanY * camera->aspect();
    // The point under the pointer on the plane through the centre stays under it as the distance changes.
    const float moved = distance / before - distance / after;
    // With a distance of 6, going from scale 1 to 2 brings the camera 3 closer. A pointer at ndc.x
    // 0.5 with tanX 0.4 then shifts the centre by 0.5 * 0.4 * 3 = 0.6 to the right. Zooming out
    // makes moved negative and shifts it the other way.
    center = clampToFocus(center +
                          (transform().right() * (ndc.x * tanX) + transform().up() * (ndc.y * tanY)) * moved);
    // This reads the scale from PinchScaleManager, not from after, so the new scale must be stored
    // there before the call for the point to stay put.
    ApplyTransform();
}

void CameraOrbit::RefitModel() {
    IsolationObject* it = currentIt.get();
    if (it == nullptr || !it->isRoot || !allowOrbit) {
        return;
    }
    const auto fit = FitModel(*it);
    if (!fit) {
        return;
    }
    centerOffset = Vec3(0.0f);
    // The current rotation is passed as the target, so the user's view angle survives, while the
    // zoom returns to the model's orbitScale.
    SetLerpTarget(fit->distance, rot, fit->center, it->orbitScale);
    // Replaces the value that SetLerpTarget may have doubled for a phone, since the fit already
    // allows for the screen.
    targetDistance = fit->distance;
    mFocus = fit->box;
    SetLerpStart();
}

void CameraOrbit::JumpToTarget(IsolationObject* it) {
    OrbitToTarget(it, false);
    // OrbitToTarget has only begun the transition, so the timer is set to its end and the final
    // values are written at once. startedLerping stays set, so a later update() still raises
    // OnStoppedLerping.
    lerpTimer = 1.0f;
    LerpOrbit(1.0f);
    ApplyTransform();
}

void CameraOrbit::OrbitToTarget(IsolationObject* it, bool /*resetTarget*/) {
    centerOffset = Vec3(0.0f);
    if (it != nullptr) {
        SetLerpTarget(it->orbitDistance, Vec3(it->orbitXY.x, it->orbitXY.y, 0.0f), it->orbitCenter,
                      it->orbitScale);
        // Clears the limits of the previous framing; only a successful whole-model fit sets new
        // ones.
        mFocus = {};
        if (it->isRoot) {
            // The whole model: fitted to this screen (the phone layout's doubling is part of the fit).
            if (auto fit = FitModel(*it)) {
                targetDistance = fit->distance;
                targetCenter = fit->center;
                mFocus = fit->box;
            }
        }
        currentIt = engine::Weak<IsolationObject>(it);
    } else {
        // Without an object the yaw is kept, the pitch goes to 30 degrees and the centre returns
        // to the target's position.
        SetLerpTarget(distance, Vec3(transform().eulerAngles().y, 30.0f, 0.0f), Vec3(0.0f), 1.0f);
    }
    SetLerpStart();
    stepTransition();
    ApplyTransform();
}

void CameraOrbit::AllowOrbit(bool allow) {
    // While orbiting is off, update() returns early, so the fixed pose set below is not
    // overwritten there. The orbit values are kept and apply again once it is allowed.
    allowOrbit = allow;
    if (!allow) {
        transform().setPosition(Vec3(0.0f, 0.1f, -2.0f));
        transform().setRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void CameraOrbit::StartManualOrbit() {
    // Drags share the start values with the transition, which rewrites rot and center while it
    // runs.
    startRot = rot;
}

void CameraOrbit::ManualOrbit(Vec2 start, Vec2 current) {
    const auto h = static_cast<float>(engine::Screen::height());
    // Both axes are divided by the screen height, so equal drags count equally on a wide screen.
    // With an orbitSpeed.x of 180, half a screen height turns the view by 90 degrees.
    // ApplyTransform clamps the result.
    rot.x = startRot.x + orbitSpeed.x * (current.x - start.x) / h;
    rot.y = startRot.y - orbitSpeed.y * (current.y - start.y) / h;
}

void CameraOrbit::StartManualPan() {
    startCenter = center;
}

void CameraOrbit::ManualPan(Vec2 start, Vec2 current) {
    const auto h = static_cast<float>(engine::Screen::height());
    const float scale = activeScale();
    // The centre moves against the drag, so the model follows the pointer. Dividing by the scale
    // halves the step at scale 2, where the camera is twice as close.
    center =
        clampToFocus(startCenter - transform().right() * ((current.x - start.x) / h) * panSpeed.x / scale -
                     transform().up() * ((current.y - start.y) / h) * panSpeed.y / scale);
}

void CameraOrbit::OnIdle() {
    if (node().activeInHierarchy()) {
        // Going idle first flies back to the last framed object; the spin waits in update() until
        // that transition is over.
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
        // A new model spins without being framed again here, and the first input of whatever mode
        // ends the spin and removes this listener.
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
    // The branches exclude each other: the transition runs first, the next frame announces its
    // end, and only after that does the idle spin turn the yaw.
    if (lerpTimer < 1.0f) {
        stepTransition();
    } else if (startedLerping) {
        startedLerping = false;
        OnStoppedLerping.raise();
    } else if (idle) {
        // One twentieth of the drag speed, per second: an orbitSpeed.x of 200 gives 10 degrees a
        // second, a full turn in 36 seconds.
        rot.x += engine::Time::deltaTime() * orbitSpeed.x * 0.05f;
    }
    ApplyTransform();
}

void CameraOrbit::onDestroy() {
    // The special-idle listener is added by identity; it must not outlive the camera.
    if (auto* input = InputManager::Instance()) {
        // Several model changes without input between them may have added the listener more than
        // once, so removal repeats until the count stops falling; other objects' listeners stay.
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
