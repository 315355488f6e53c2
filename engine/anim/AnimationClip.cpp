#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationClip::length() const {
    float len = 0.0f;
    for (const auto& t : tracks) {
        len = std::max(len, t.curve.duration());
    }
    return len;
}

} // namespace engine
