#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace app {

// Aligns its node's heading with a compass calibration result.
class ChangeY : public engine::Behaviour<ChangeY> {
public:
    // The camera's node, whose up axis gives the device's heading in the scene.
    engine::Node* cam = nullptr;
    float angle = 0.0f;

    void OnCalibrated(float y);

    void remapReferences(const engine::CloneMap& map) override { map.remap(cam); }

private:
    void start() override;
    engine::ScopedConnection mCalibrated;
};

} // namespace app
