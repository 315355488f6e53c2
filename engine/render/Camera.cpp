/*
 * Finds the cameras to draw and converts points between world, eye, viewport and screen space. The
 * searches walk the node trees of the current application's scenes. The conversions build on the
 * pixel rectangle, the view matrix and the projection in force, worked out afresh on each call, so
 * results follow the node, the screen size and a projection set by code. World to screen passes
 * through the viewport, and the way back does too.
 */
#include "engine/render/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (Scene* scene : Application::current()->scenes().scenes()) {
        for (Node* root : scene->roots()) {
            root->visit(
                [&](Node& node) {
                    for (Camera* c : node.getComponents<Camera>()) {
                        if (c->isActiveAndEnabled()) {
                            cameras.push_back(c);
                        }
                    }
                },
                false);
        }
    }
    // Stable, so that cameras of equal depth keep the order of the walk above.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Camera* Camera::main() {
    for (Scene* scene : Application::current()->scenes().scenes()) {
        for (Node* root : scene->roots()) {
            Camera* found = nullptr;
            root->visit(
                [&](Node& node) {
                    // The visit goes on after a match, so this keeps a later camera under the same
                    // root from replacing the first.
                    if (found != nullptr) {
                        return;
                    }
                    for (Camera* c : node.getComponents<Camera>()) {
                        if (c->isMainCamera && c->isActiveAndEnabled()) {
                            found = c;
                            return;
                        }
                    }
                },
                false);
            if (found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

// Clamps the edges rather than the size, so a rect reaching off the screen loses the part outside:
// x 0.5 with width 1 on a 1280 pixel wide screen gives 640 pixels. The size is at least one pixel,
// because aspect() and screenToViewportPoint() divide by it.
Vec4 Camera::pixelRect() const {
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    const float x0 = math::clamp01(rect.x);
    const float y0 = math::clamp01(rect.y);
    const float x1 = math::clamp01(rect.x + rect.z);
    const float y1 = math::clamp01(rect.y + rect.w);
    return {x0 * w, y0 * h, std::max(1.0f, (x1 - x0) * w), std::max(1.0f, (y1 - y0) * h)};
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    return r.z / r.w;
}

Mat4 Camera::automaticProjectionMatrix() const {
    if (orthographic) {
        return math::orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane);
    }
    return math::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::projectionMatrix() const {
    return mProjectionOverride ? *mProjectionOverride : automaticProjectionMatrix();
}

Mat4 Camera::worldToCameraMatrix() const {
    // Scale of the camera's node does not distort the view.
    const Mat4 cameraToWorld = math::trs(transform().position(), transform().rotation(), Vec3{1.0f});
    // The node looks along +z but eye space along -z, so z is mirrored last: a point 5 ahead gets
    // eye z -5.
    return glm::scale(Mat4{1.0f}, Vec3{1.0f, 1.0f, -1.0f}) * glm::inverse(cameraToWorld);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec4 eye = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * eye;
    // With a perspective projection w is zero in the plane through the camera, where no viewport
    // position exists; the centre is returned instead of dividing by zero.
    if (clip.w == 0.0f) {
        return {0.5f, 0.5f, -eye.z};
    }
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, -eye.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    const Vec4 r = pixelRect();
    return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    const Vec4 r = pixelRect();
    return {(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    // The point on the viewport ray at eye depth z: unproject the near and far ends and interpolate in eye
    // space, which works for any projection (an off-centre one included).
    const Mat4 invProj = glm::inverse(projectionMatrix());
    const Vec2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
    Vec4 nearEye = invProj * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farEye = invProj * Vec4(ndc, 1.0f, 1.0f);
    nearEye /= nearEye.w;
    farEye /= farEye.w;
    const float span = farEye.z - nearEye.z;
    // Eye z is minus the distance asked for: with planes at 1 and 3 and z 2, t is (-2 + 1) / -2 =
    // 0.5. t is not clamped, so distances outside the planes extrapolate along the same line.
    const float t = span != 0.0f ? (-viewport.z - nearEye.z) / span : 0.0f;
    const Vec4 eye = glm::mix(nearEye, farEye, t);
    return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(Vec3(eye), 1.0f));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(Vec3 viewport) const {
    const Mat4 eyeToWorld = glm::inverse(worldToCameraMatrix());
    const Mat4 invProj = glm::inverse(projectionMatrix());
    const Vec2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
    Vec4 nearEye = invProj * Vec4(ndc, -1.0f, 1.0f);
    nearEye /= nearEye.w;
    const Vec3 nearWorld = Vec3(eyeToWorld * Vec4(Vec3(nearEye), 1.0f));
    // The flag decides here, not the matrix in force, so it has to match the kind of a projection
    // set by code.
    if (orthographic) {
        return Ray(nearWorld, transform().forward());
    }
    const Vec3 eye = transform().position();
    return Ray(eye, nearWorld - eye);
}

Ray Camera::screenPointToRay(Vec3 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

} // namespace engine
