#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace app {

// Hands over from its own camera node to otherCam's as soon as it comes to life.
class TemporaryCameraWorkaround : public engine::Behaviour<TemporaryCameraWorkaround> {
public:
    engine::Camera* otherCam = nullptr;

    void remapReferences(const engine::CloneMap& map) override { map.remap(otherCam); }

private:
    void awake() override;
};

} // namespace app
