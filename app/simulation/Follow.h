#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace app {

// Every frame, puts its node at the target's position plus an offset.
class Follow : public engine::Behaviour<Follow> {
public:
    engine::Node* target = nullptr;
    engine::Vec3 offset{0.0f};

    void remapReferences(const engine::CloneMap& map) override { map.remap(target); }

private:
    void update() override;
};

} // namespace app
