#pragma once

#include "engine/core/Component.h"

namespace app {

// Keeps its node turned towards the viewer's active camera, so that labels stay readable in both modes.
class LookAtCamera : public engine::Behaviour<LookAtCamera> {
private:
    void update() override;
};

} // namespace app
