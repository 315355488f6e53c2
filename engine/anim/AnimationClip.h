#pragma once

#include "engine/core/Curve.h"

#include <string>
#include <vector>

namespace engine {

// One animated property of one node of an animator's subtree. path is relative to the animator's node
// ("" = the node itself). Built-in properties: "position.x|y|z", "rotation.x|y|z" (local Euler angles in
// degrees, one axis at a time), "scale" (uniform), "scale.x|y|z", "active" (on above 0.5). Other modules
// register theirs (a canvas group's "alpha", a graphic's "color.a") with Animator::registerProperty.
struct AnimationTrack {
    std::string path;
    std::string property;
    Curve curve;
};

struct AnimationClip {
    std::vector<AnimationTrack> tracks;
    bool loop = false;
    [[nodiscard]] float length() const;
};

} // namespace engine
