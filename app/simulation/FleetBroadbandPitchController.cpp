#include "app/simulation/FleetBroadbandPitchController.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/core/Node.h"

namespace app {

SHOWCASE_ARCHIVE_COMPONENT(FleetBroadbandPitchController, pitch);

void FleetBroadbandPitchController::update() {
    if (pitch == nullptr) {
        return;
    }
    namespace math = engine::math;
    transform().setLocalRotation(math::angleAxis(90.0f, math::FORWARD) *
                                 math::inverse(pitch->transform.localRotation()));
}

} // namespace app
