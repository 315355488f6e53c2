#pragma once

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"

#include <memory>

namespace engine {
class Material;
}

namespace app {

// The plane-found effect: grows flat from the floor's centre while it fades from opaque white to clear,
// then removes its own node.
class ARPlaneVisualization : public engine::Behaviour<ARPlaneVisualization> {
public:
    float startRadius = 0.0f;
    float endRadius = 50.0f;
    engine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float duration = 2.0f;
    engine::Curve scaleLerp = engine::Curve::linear();
    engine::Curve colorLerp = engine::Curve::easeInOut();

    [[nodiscard]] float timer() const { return mTimer; }

private:
    void start() override;
    void update() override;

    float mTimer = 0.0f;
    float mT = 0.0f;
    std::shared_ptr<engine::Material> mMaterial;
};

} // namespace app
