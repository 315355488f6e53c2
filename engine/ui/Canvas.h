#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace engine {
class Camera;
}

namespace engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. An overlay canvas covers the screen: its rectangle is the screen in canvas units
// (screen pixels / scale factor) and its node's local scale is the scale factor, so world coordinates below
// it are screen pixels; overlays are drawn last. A camera canvas has the same rectangle but stands at
// planeDistance in front of worldCamera, filling its view, and is drawn by that camera (not at all while the
// camera is inactive). A world canvas is a rectangle in the 3D scene, drawn by worldCamera (the main camera
// when unset). Camera and world canvases are hit through the camera that draws them.
class Canvas : public Behaviour<Canvas> {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Among canvases of the same mode, higher orders are drawn later (on top).
    int sortingOrder = 0;
    float planeDistance = 100.0f;
    Camera* worldCamera = nullptr;
    // Overrides the camera's world-to-clip matrix (tools and tests).
    std::function<Mat4()> viewProjection;

    // The camera that draws a camera or world canvas; nullptr for overlays and when there is none.
    [[nodiscard]] Camera* drawingCamera() const;
    // World to clip space for a camera or world canvas; false when nothing maps it to the screen.
    [[nodiscard]] bool projection(Mat4& out) const;

    [[nodiscard]] float scaleFactor() const { return mScaleFactor; }
    void setScaleFactor(float s) { mScaleFactor = s > 0.0f ? s : 1.0f; }
    // The canvas rectangle's size in canvas units.
    [[nodiscard]] Vec2 size() const;
    [[nodiscard]] bool isRootCanvas() const;

    // Sizes an overlay canvas to the screen; the layout pass calls it every frame before laying out.
    void fitToScreen(Vec2 screenPixels);
    // Screen pixel of a world point below this canvas (identity for overlay canvases).
    [[nodiscard]] Vec2 worldToScreen(Vec3 world, Vec2 screenPixels) const;

    // Enabled canvases in creation order.
    static const std::vector<Canvas*>& all();
    // Root canvases sorted for drawing: camera and world canvases first, then overlays, each by sorting
    // order, ties in creation order.
    static std::vector<Canvas*> drawOrder();

private:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    float mScaleFactor = 1.0f;
};

} // namespace engine::ui
