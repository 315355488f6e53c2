#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

enum class LightType { Directional, Point };

// A light on a node, switched by activating the node (or by the component's enabled flag). A directional
// light shines along its node's forward axis; a point light falls off to zero at its range.
class Light : public Behaviour<Light> {
public:
    LightType type = LightType::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;

    // Every light that shines now, in scene order.
    [[nodiscard]] static std::vector<Light*> activeLights();
};

} // namespace engine
