#pragma once

#include "engine/core/Event.h"

namespace app {

// The 3D view's background, as the product view's background switch sets it: a dark grey stage or a
// white one. Labels, icons and see-through materials that sit on it follow.
enum class BackgroundColor { Grey = 0, White = 1 };

[[nodiscard]] constexpr const char* toString(BackgroundColor color) {
    return color == BackgroundColor::White ? "White" : "Grey";
}

// Where a follower of the background hears of it: the announcements, and the colour last announced (for a
// follower that starts after it). Either may be missing.
struct BackgroundColorFeed {
    engine::Sink<BackgroundColor>* changes = nullptr;
    const BackgroundColor* current = nullptr;
};

} // namespace app
