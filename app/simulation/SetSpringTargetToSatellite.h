#pragma once

#include "engine/core/Component.h"

namespace app {

// Ties the spring joint on its node to the rigid body of the satellite target node, at creation.
class SetSpringTargetToSatellite : public engine::Behaviour<SetSpringTargetToSatellite> {
private:
    void awake() override;
};

} // namespace app
