#pragma once

#include "engine/core/Component.h"

namespace app {

// In the phone layout the screen stays upright: the screens of a small phone are not laid out for a
// landscape screen a few centimetres high.
class ForcePortraitmodeOnMobile : public engine::Behaviour<ForcePortraitmodeOnMobile> {
private:
    void start() override;
};

} // namespace app
