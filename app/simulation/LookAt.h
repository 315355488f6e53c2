#pragma once

#include "engine/core/Component.h"

namespace app {

// Every frame while both are set, turns its node smoothly to face the camera horizontally.
class LookAt : public engine::Behaviour<LookAt> {
public:
    // The camera's node.
    engine::Node* targetCamera = nullptr;
    // Switched by the AR placement marker.
    bool followTarget = false;

    void remapReferences(const engine::CloneMap& map) override { map.remap(targetCamera); }

private:
    void update() override;
};

} // namespace app
