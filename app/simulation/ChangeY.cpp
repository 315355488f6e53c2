#include "app/simulation/ChangeY.h"

#include "app/simulation/NorthFinder.h"
#include "engine/core/Node.h"

namespace app {

namespace math = engine::math;

void ChangeY::start() {
    if (NorthFinder* finder = NorthFinder::Instance) {
        mCalibrated = finder->doneCalibrating.connect(this, &ChangeY::OnCalibrated);
    }
}

void ChangeY::OnCalibrated(float y) {
    if (cam != nullptr) {
        angle = math::angle(math::FORWARD, math::projectOnPlane(cam->transform.up(), math::UP));
    }
    transform().setLocalEulerAngles({0.0f, angle - y, 0.0f});
}

} // namespace app
