#include "app/viewer/MoveCamera.h"

#include "app/shared/UILayoutManager.h"
#include "app/shared/ViewerSurroundings.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace app {

using engine::Vec2;

void MoveCamera::start() {
    if (targetCam == nullptr) {
        targetCam = getComponent<engine::Camera>();
    }
    CalculateMagicNumber();
    if (auto* minimizing = ViewerSurroundings::of(app()).screenMinimizing()) {
        mMinimizing = minimizing->connect([this](bool m) { OnMinimizingScreen(m); });
    }
    if (UILayoutManager* layout = UILayoutManager::Instance) {
        mAspect = layout->OnScreenSizeChanged.connect([this] { OnAspectChanged(); });
    }
}

float MoveCamera::nearPlaneWidth() const {
    if (targetCam == nullptr) {
        return 0.0f;
    }
    const float halfFov = targetCam->fieldOfView * 0.5f * engine::math::DEG2RAD;
    return 2.0f * targetCam->nearClipPlane * std::tan(halfFov) * targetCam->aspect();
}

// The slid screen's share of the width, as near-plane units: the picture moves by that share, with the
// screen. (A field of view of 60 degrees makes the factor 2 tan 30 = 1.1547.)
void MoveCamera::CalculateMagicNumber() {
    targetX = ViewerSurroundings::of(app()).minimizedScreenShare() * nearPlaneWidth();
}

float MoveCamera::panelShift() const {
    return -0.5f * ViewerSurroundings::of(app()).dockedPanelShare() * nearPlaneWidth();
}

void MoveCamera::OnMinimizingScreen(bool minimizing) {
    if (!node().activeInHierarchy()) {
        return;
    }
    CalculateMagicNumber();
    stopRoutine(mMove);
    mMove = startRoutine(MoveCameraSmoothly(minimizing ? Vec2(targetX, 0.0f) : Vec2(0.0f),
                                            ViewerSurroundings::of(app()).screenSlideSeconds()));
}

engine::Routine MoveCamera::MoveCameraSmoothly(Vec2 target, float transitionTime) {
    float time = 0.0f;
    const float from = offset.x > 0.0f ? targetX : 0.0f;
    Vec2 shift(from, 0.0f);
    while (time < 1.0f) {
        time += engine::Time::deltaTime() / std::max(transitionTime, 1e-4f);
        const float t = std::clamp(time, 0.0f, 1.0f);
        shift.x = from + (target.x - from) * (3.0f * t * t - 2.0f * t * t * t);
        mShift = shift;
        apply();
        co_await engine::NextFrame{};
    }
    offset = shift;
}

void MoveCamera::OnAspectChanged() {
    if (targetCam == nullptr) {
        return;
    }
    targetCam->resetProjectionMatrix();
    if (node().activeInHierarchy()) {
        startRoutine(ReapplyAfterResize());
    }
}

engine::Routine MoveCamera::ReapplyAfterResize() {
    co_await engine::EndOfFrame{};
    CalculateMagicNumber();
    if (offset.x > 0.0f) {
        offset.x = targetX;
        mShift.x = targetX;
    }
    apply();
}

void MoveCamera::Reset() {
    stopRoutine(mMove);
    offset = Vec2(0.0f);
    mShift = Vec2(0.0f);
    apply();
}

void MoveCamera::lateUpdate() {
    apply();
}

void MoveCamera::apply() {
    if (targetCam == nullptr) {
        return;
    }
    const Vec2 shift = currentShift();
    if (shift.x == 0.0f && shift.y == 0.0f) {
        // Unshifted, the camera keeps its own projection, which follows the screen's shape by itself.
        if (targetCam->hasProjectionOverride()) {
            targetCam->resetProjectionMatrix();
        }
        return;
    }
    // From the automatic projection every time: the frustum follows the screen's shape as it changes.
    targetCam->resetProjectionMatrix();
    SetVanishingPoint(*targetCam, shift);
}

void MoveCamera::SetVanishingPoint(engine::Camera& cam, Vec2 p) {
    const engine::Mat4 m = cam.projectionMatrix();
    const float n = cam.nearClipPlane;
    const float f = cam.farClipPlane;
    const float w = 2.0f * n / m[0][0];
    const float h = 2.0f * n / m[1][1];
    const float left = -w * 0.5f - p.x;
    const float bottom = -h * 0.5f - p.y;
    cam.setProjectionMatrix(PerspectiveOffCenter(left, left + w, bottom, bottom + h, n, f));
}

// The classic frustum matrix; glm is column-major, so m[column][row].
engine::Mat4 MoveCamera::PerspectiveOffCenter(float l, float r, float b, float t, float n, float f) {
    engine::Mat4 m(0.0f);
    m[0][0] = 2.0f * n / (r - l);
    m[2][0] = (r + l) / (r - l);
    m[1][1] = 2.0f * n / (t - b);
    m[2][1] = (t + b) / (t - b);
    m[2][2] = -(f + n) / (f - n);
    m[3][2] = -2.0f * f * n / (f - n);
    m[2][3] = -1.0f;
    return m;
}

void MoveCamera::remapReferences(const engine::CloneMap& map) {
    map.remap(targetCam);
}

} // namespace app
