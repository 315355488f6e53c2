#include "app/shared/RozerUtils.h"

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

#include <cmath>
#include <fmt/format.h>

namespace app {

float RozerUtils::DeviceDiagonalSizeInInches() {
    float d = engine::SystemInfo::screenDpi();
    float w = static_cast<float>(engine::SystemInfo::screenWidth()) / d;
    float h = static_cast<float>(engine::SystemInfo::screenHeight()) / d;
    float inches = std::sqrt(w * w + h * h);
    engine::Log::info(fmt::format("Getting device inches: {}", inches));
    return inches;
}

} // namespace app
