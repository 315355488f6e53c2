/*
 * Keeps the list of enabled canvases, fits root canvases to the screen and maps world points to
 * pixels. Enabling and disabling maintain the registry, from which drawOrder() picks the active
 * roots. fitToScreen() settles the scale factor first, because the rectangle and the node's scale
 * both derive from it. The projection methods share one choice of camera through drawingCamera().
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
std::vector<Canvas*>& registry() {
    // Built at the first call, so it exists whenever a canvas registers, whatever the order of
    // static initialization.
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

const std::vector<Canvas*>& Canvas::all() {
    return registry();
}

void Canvas::onEnable() {
    auto& r = registry();
    // A canvas is listed at most once, which keeps it from being drawn twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) {
        r.push_back(this);
    }
}

void Canvas::onDisable() {
    std::erase(registry(), this);
}
void Canvas::onDestroy() {
    std::erase(registry(), this);
}

bool Canvas::isRootCanvas() const {
    for (Node* p = node().parent(); p != nullptr; p = p->parent()) {
        // A disabled canvas above does not count, so a canvas nested in it acts as a root.
        if (auto* c = p->getComponent<Canvas>(); c != nullptr && c->enabled()) {
            return false;
        }
    }
    return true;
}

Vec2 Canvas::size() const {
    auto* rt = getComponent<RectTransform>();
    return rt != nullptr ? rt->size() : Vec2(0.0f);
}

Camera* Canvas::drawingCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        return nullptr;
    }
    if (worldCamera != nullptr) {
        return worldCamera;
    }
    // Only a world canvas falls back to the main camera; a camera canvas without worldCamera has
    // none.
    return renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

bool Canvas::projection(Mat4& out) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        return false;
    }
    // The override comes before the camera, so it works without one.
    if (viewProjection) {
        out = viewProjection();
        return true;
    }
    Camera* cam = drawingCamera();
    if (cam == nullptr || !cam->isActiveAndEnabled()) {
        return false;
    }
    out = cam->viewProjectionMatrix();
    return true;
}

void Canvas::fitToScreen(Vec2 screen) {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) {
        return;
    }
    if (auto* scaler = getComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled()) {
        setScaleFactor(scaler->scaleFactorFor(screen));
    }
    auto* rt = getComponent<RectTransform>();
    if (rt == nullptr) {
        rt = node().addComponent<RectTransform>();
    }
    rt->setAnchors(Vec2(0.0f), Vec2(0.0f));
    rt->setPivot(Vec2(0.5f));
    // A 1920 x 1080 screen at scale factor 2 gives a rectangle of 960 x 540 units.
    // setScaleFactor() replaces zero and negative factors with 1, so this never divides by zero.
    rt->setSizeDelta(screen / mScaleFactor);
    Camera* cam = drawingCamera();
    if (renderMode == RenderMode::ScreenSpaceCamera && cam != nullptr && screen.y > 0.0f) {
        // Face the camera at planeDistance, scaled so that the canvas fills the view there.
        float worldHeight = cam->orthographic
                                ? 2.0f * cam->orthographicSize
                                : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * math::DEG2RAD);
        // World units per canvas unit. With orthographicSize 5 the view is 10 units high; a 1080
        // pixel screen at scale factor 2 is 540 canvas units high, so k is 10 / 540, about 0.0185.
        float k = worldHeight / (screen.y / mScaleFactor);
        const Transform& ct = cam->transform();
        transform().setPosition(ct.position() + ct.forward() * planeDistance);
        transform().setRotation(ct.rotation());
        transform().setLocalScale(Vec3(k));
        rt->applyPosition();
        return;
    }
    // Overlays are placed here, and so is a camera canvas that has no camera or a screen without
    // height. The pivot is the centre, hence the position at half the screen.
    transform().setLocalRotation(Quat(1, 0, 0, 0));
    transform().setLocalScale(Vec3(mScaleFactor, mScaleFactor, 1.0f));
    transform().setLocalPosition(Vec3(screen * 0.5f, 0.0f));
    // The root has no parent rectangle, so its anchored position is its local position.
    rt->applyPosition();
}

Vec2 Canvas::worldToScreen(Vec3 world, Vec2 screen) const {
    Mat4 vp;
    if (!projection(vp)) {
        return Vec2(world);
    }
    Vec4 clip = vp * Vec4(world, 1.0f);
    // A point in the camera's own plane has no projection; the result lies far off any screen
    // instead of dividing by zero.
    if (clip.w == 0.0f) {
        return Vec2(-1e9f);
    }
    Vec2 ndc = Vec2(clip) / clip.w;
    // Maps -1..1 to 0..screen: on a screen 1920 wide, x = 0 lands at 960 and x = 0.5 at 1440.
    return (ndc * 0.5f + Vec2(0.5f)) * screen;
}

std::vector<Canvas*> Canvas::drawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : registry()) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) {
            out.push_back(c);
        }
    }
    // The sort must be stable, since equal sorting orders keep the registry's order.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay;
        bool bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
        if (ao != bo) {
            return !ao;
        }
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

} // namespace engine::ui
