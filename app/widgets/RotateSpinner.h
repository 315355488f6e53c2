#pragma once

#include "engine/core/Component.h"

namespace app {

// Turns its node steadily about z.
class RotateSpinner : public engine::Behaviour<RotateSpinner> {
public:
    bool clockwise = true;
    // Degrees per second.
    float velocity = 20.0f;

private:
    void update() override;
};

} // namespace app
