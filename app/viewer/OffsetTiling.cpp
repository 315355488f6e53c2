#include "app/viewer/OffsetTiling.h"

#include "engine/assets/ArchiveComponent.h"
#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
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

void OffsetTiling::start() {
    if (lr != nullptr) {
        return;
    }
    for (auto* renderer : node().getComponentsInChildren<engine::MeshRenderer>(true)) {
        for (const auto& material : renderer->materials()) {
            if (material != nullptr && material->mainTexture != nullptr) {
                mSurfaces.push_back(material);
            }
        }
    }
}

void OffsetTiling::update() {
    const engine::Vec2 offset{engine::math::fract(speed * static_cast<float>(engine::Time::time())), 0.0f};
    if (lr != nullptr) {
        if (auto material = lr->material()) {
            material->mainTextureOffset = offset;
        }
        return;
    }
    for (const auto& material : mSurfaces) {
        material->mainTextureOffset = offset;
    }
}

} // namespace app
