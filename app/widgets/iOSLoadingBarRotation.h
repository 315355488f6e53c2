#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace app {

// A stepped spinner: every rotationSpeed seconds the node turns by addRotationValue degrees about z. It runs
// from its creation until its node is first deactivated, and is not restarted afterwards.
class iOSLoadingBarRotation : public engine::Behaviour<iOSLoadingBarRotation> {
public:
    float addRotationValue = -30.0f;
    float rotationSpeed = 0.1f;

    engine::Routine Rotate();

private:
    void awake() override { startRoutine(Rotate()); }
};

} // namespace app
