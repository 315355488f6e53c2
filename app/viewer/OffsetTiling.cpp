#include "app/viewer/OffsetTiling.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/assets/Material.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

namespace app {

// The line it scrolls is the one on its node.
SHOWCASE_ARCHIVE_READER(OffsetTiling, [](OffsetTiling& c, engine::ComponentFields& f) {
    engine::readField(f, "speed", c.speed);
    c.lr = c.node().getComponent<engine::LineRenderer>();
});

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
