#include "app/simulation/PointingFeed.h"

#include "app/simulation/AimControl.h"
#include "app/simulation/BeamWidth.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/ShakerRig.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <array>
#include <glm/glm.hpp>
#include <utility>

namespace app {

namespace math = engine::math;

double PointingFeed::bandFrequency(std::string_view band) {
    // Typical downlink frequencies of each band.
    static constexpr std::array<std::pair<std::string_view, double>, 6> BANDS{
        {{"L", 1.5}, {"S", 2.5}, {"C", 4.0}, {"X", 8.0}, {"Ku", 12.0}, {"Ka", 20.0}}};
    for (const auto& [key, ghz] : BANDS) {
        if (key == band) {
            return ghz;
        }
    }
    return 12.0;
}

void PointingFeed::lateUpdate() {
    AimControl* aim = AimControl::Instance;
    if (aim == nullptr || !aim->active || aim->tip == nullptr) {
        return;
    }
    const SatelliteTarget* targets = SatelliteTarget::Instance();
    const engine::Node* target = targets != nullptr ? targets->aimedAt : nullptr;
    halfPowerBeamwidth = static_cast<float>(
        BeamWidth::halfPower(bandFrequency(target != nullptr ? target->name : std::string()), dishDiameter));
    const engine::Vec3 beam = aim->tip->transform.forward();
    const engine::Vec3 sight = aim->mySatelliteTarget - aim->tip->transform.position();
    const float error = glm::length(sight) > 0.0f ? math::angle(beam, sight) : NAN;
    float roll = 0.0f;
    float pitch = 0.0f;
    if (const ShakerRig* rig = ShakerRig::Instance) {
        const engine::Vec3 e = rig->transform().localEulerAngles();
        pitch = math::deltaAngle(0.0f, e.x);
        roll = math::deltaAngle(0.0f, e.z);
    }
    record.add(engine::Time::time(), error, roll, pitch);
}

} // namespace app
