#pragma once

#include "engine/core/Component.h"

namespace app {

// Every frame, turns its node so that its forward axis points at t.
class LookAtTarget : public engine::Behaviour<LookAtTarget> {
public:
    engine::Node* t = nullptr;

    void remapReferences(const engine::CloneMap& map) override { map.remap(t); }

private:
    void update() override;
};

} // namespace app
