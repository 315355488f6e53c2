#include "app/viewer/OffsetTiling.h"

#include "engine/assets/Material.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

namespace app {

void OffsetTiling::awake() {
    if (lr == nullptr) {
        lr = getComponent<engine::LineRenderer>();
    }
}

void OffsetTiling::update() {
    if (lr == nullptr) {
        return;
    }
    if (auto material = lr->material()) {
        material->mainTextureOffset = {engine::math::fract(speed * static_cast<float>(engine::Time::time())),
                                       0.0f};
    }
}

} // namespace app
