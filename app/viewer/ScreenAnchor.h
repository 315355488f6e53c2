#pragma once

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace app {

// Where a point of the 3D scene stands on an overlay canvas, seen through a camera: in canvas units from the
// canvas's centre. A point behind the camera, or outside the picture, is not visible: a label anchored there
// is hidden rather than drawn at the mirrored spot the projection gives it.
struct ScreenAnchor {
    bool visible = false;
    engine::Vec2 position{0.0f};
    // Distance in front of the camera (negative behind it).
    float depth = 0.0f;

    [[nodiscard]] static ScreenAnchor of(const engine::Camera& camera, engine::Vec3 world,
                                         engine::Vec2 canvasSize);
};

} // namespace app
