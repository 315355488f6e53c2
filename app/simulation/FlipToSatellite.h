#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Published.h"

namespace app {

// Switches the 3D view between the antenna and the satellite it aims at: the orbit camera moves to the
// satellite, the satellite is scaled up and the antenna (the root's first child) is hidden. The satellite
// stands far out in the sky, so the camera's centre goes to it (not to the pivot), and both views are
// fitted to the screen as models are; flipping back returns to the antenna's framing and angles.
class FlipToSatellite : public engine::Behaviour<FlipToSatellite> {
public:
    static inline engine::Published<FlipToSatellite> Instance;

    bool flipping = false;
    bool flipped = false;
    float satelliteDistance = 1.0f;

    // True: the satellite view is now shown.
    engine::Event<FlipToSatellite, bool> OnFlip;

    void Flip();
    void EventFlip();
    void InstaFlip();
    void FlipBackIfOff(bool on);

private:
    void awake() override;
    void onDestroy() override;

    engine::Vec3 mAntennaRot{0.0f};
};

} // namespace app
