/*
 * Plays a timed growth and fade on its own node, after start() has taken a material, filled in the
 * ripple texture if there is none and scheduled the node's destruction.
 */
#include "app/ar/ARPlaneVisualization.h"

#include "app/ar/ARPictures.h"
#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

void ARPlaneVisualization::start() {
    if (auto* renderer = getComponentInChildren<engine::MeshRenderer>()) {
        // Its own copy: the template and other instances keep their colour.
        mMaterial = renderer->material();
    }
    if (mMaterial != nullptr && mMaterial->mainTexture == nullptr) {
        mMaterial->mainTexture = ARPictures::ripple();
    }
    transform().setLocalScale(engine::Vec3(startRadius));
    if (mMaterial != nullptr) {
        mMaterial->color = startColor;
    }
    engine::Node::destroy(&node(), duration);
}

void ARPlaneVisualization::update() {
    mTimer += engine::Time::deltaTime();
    // A duration of zero goes straight to the end values instead of dividing by zero.
    mT = duration > 0.0f ? mTimer / duration : 1.0f;
    // With the defaults, one second in gives mT 0.5 and a scale of 25.
    const float r = engine::math::lerp(startRadius, endRadius, scaleLerp.evaluate(mT));
    transform().setLocalScale({r, 1.0f, r});
    if (mMaterial != nullptr) {
        mMaterial->color = engine::math::lerp(startColor, endColor, colorLerp.evaluate(mT));
    }
}

} // namespace app
