/*
 * Derives the camera's vertical field of view from the long-side angle and the current screen size
 * on every update.
 */
#include "app/ar/ARCameraLens.h"

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace app {

float ARCameraLens::verticalDegrees(int width, int height) const {
    // Upright and square screens need no scaling, and a width of zero must not reach the division.
    if (width <= 0 || height <= 0 || height >= width) {
        return longSideDegrees;
    }
    const float half = longSideDegrees * 0.5f * engine::math::DEG2RAD;
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    // The tangent of the half angle scales with the side: 75 degrees at 1920 by 1080 gives about
    // 46.7.
    return 2.0f * std::atan(std::tan(half) * aspect) * engine::math::RAD2DEG;
}

void ARCameraLens::update() {
    if (auto* camera = getComponent<engine::Camera>()) {
        camera->fieldOfView = verticalDegrees(engine::Screen::width(), engine::Screen::height());
    }
}

} // namespace app
