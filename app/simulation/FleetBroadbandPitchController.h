#pragma once

#include "engine/core/Component.h"

namespace app {

// Counter-rotates its node against a pitch joint, with a fixed quarter turn about Z.
class FleetBroadbandPitchController : public engine::Behaviour<FleetBroadbandPitchController> {
public:
    engine::Node* pitch = nullptr;

    void remapReferences(const engine::CloneMap& map) override { map.remap(pitch); }

private:
    void update() override;
};

} // namespace app
