#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace app {

// Grows the node from startScale to endScale along the EaseOut curve when it first starts.
class EnlargeOnEnable : public engine::Behaviour<EnlargeOnEnable> {
public:
    float enlargeTime = 2.0f;
    float startScale = 0.0f;
    float endScale = 1.0f;

    engine::Routine Enlarge();

private:
    void start() override { startRoutine(Enlarge()); }
};

} // namespace app
