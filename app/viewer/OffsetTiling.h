#pragma once

#include "engine/core/Component.h"

namespace engine {
class LineRenderer;
}

namespace app {

// Scrolls the texture of the line renderer on its node along the line, speed texture widths per second.
class OffsetTiling : public engine::Behaviour<OffsetTiling> {
public:
    engine::LineRenderer* lr = nullptr;
    float speed = 0.1f;

    void remapReferences(const engine::CloneMap& map) override { map.remap(lr); }

private:
    void awake() override;
    void update() override;
};

} // namespace app
