#pragma once

#include "app/viewer/CameraMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace app {

// Grows its node from nothing to its full size with an overshoot (the shared grow-bounce curve) whenever
// the viewer switches to AR.
class BounceOnFound : public engine::Behaviour<BounceOnFound> {
public:
    float animationTime = 0.5f;

    void Bounce();

private:
    void awake() override;
    void start() override;
    void onCameraModeUpdate(CameraMode mode);
    engine::Routine bounce();

    engine::RoutineHandle mBounce;
    engine::ScopedConnection mModeUpdate;
};

} // namespace app
