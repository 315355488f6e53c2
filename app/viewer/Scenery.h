#pragma once

#include "engine/core/Component.h"

namespace app {

// Marks a part of a model as its surroundings (the sea under a ship): drawn with the model, but left out of
// the bounds the camera frames, so that the product and not its backdrop fills the view.
class Scenery : public engine::Behaviour<Scenery> {};

} // namespace app
