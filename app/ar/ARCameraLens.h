#pragma once

#include "engine/core/Component.h"

namespace app {

// The AR camera's field of view, as a phone's camera shows the room: its image spans about the same angle
// along the screen's long side whichever way the device is held, so the vertical angle follows the
// screen's shape.
class ARCameraLens : public engine::Behaviour<ARCameraLens> {
public:
    // Degrees along the long side of the screen.
    float longSideDegrees = 75.0f;

    // The vertical field of view for a screen of that size.
    [[nodiscard]] float verticalDegrees(int width, int height) const;

private:
    void onEnable() override { update(); }
    void update() override;
};

} // namespace app
