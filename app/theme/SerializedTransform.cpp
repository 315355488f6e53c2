/*
 * Copies local position, rotation and scale between a node and a stored layout, leaving the node's
 * parent out of account.
 */
#include "app/theme/SerializedTransform.h"

#include "engine/core/Node.h"

namespace app {

void SerializedTransform::ApplyToTransform(engine::Node& node) const {
    node.transform.setLocalPosition(position);
    node.transform.setLocalRotation(rotation);
    node.transform.setLocalScale(scale);
}

void SerializedTransform::SetFromTransform(const engine::Node& node) {
    position = node.transform.localPosition();
    rotation = node.transform.localRotation();
    scale = node.transform.localScale();
}

bool SerializedTransform::AllValuesAreZero() const {
    // The empty rotation is the identity (w = 1), not four zeros, so a default-made record counts
    // as "none".
    return position == engine::Vec3(0.0f) && scale == engine::Vec3(0.0f) &&
           rotation == engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace app
