#pragma once

#include "engine/core/Component.h"

namespace app {

// When enabled, turns its node to look straight up and then a quarter turn about its own X axis.
class FaceUp : public engine::Behaviour<FaceUp> {
private:
    void onEnable() override;
};

} // namespace app
