#include "app/viewer/ScreenAnchor.h"

#include "engine/render/Camera.h"

namespace app {

ScreenAnchor ScreenAnchor::of(const engine::Camera& camera, engine::Vec3 world, engine::Vec2 canvasSize) {
    const engine::Vec3 v = camera.worldToViewportPoint(world);
    ScreenAnchor a;
    a.depth = v.z;
    a.position = {v.x * canvasSize.x - canvasSize.x * 0.5f, v.y * canvasSize.y - canvasSize.y * 0.5f};
    a.visible = v.z > camera.nearClipPlane && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
    return a;
}

} // namespace app
