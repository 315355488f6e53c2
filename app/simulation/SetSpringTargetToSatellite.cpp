/*
 * Connects a spring joint to the satellite target's rigid body when the node awakens.
 */
#include "app/simulation/SetSpringTargetToSatellite.h"

#include "app/simulation/SatelliteTarget.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(SetSpringTargetToSatellite);

void SetSpringTargetToSatellite::awake() {
    auto* spring = getComponent<engine::SpringJoint>();
    // Read once and not retried, so Target has to be set earlier; otherwise the joint stays as it
    // was.
    engine::Node* target = SatelliteTarget::Target;
    if (spring != nullptr && target != nullptr) {
        spring->setConnectedBody(target->getComponent<engine::RigidBody>());
    }
}

} // namespace app
