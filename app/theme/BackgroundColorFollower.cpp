/*
 * Connects to the feed before replaying the colour last announced, so a follower that starts late
 * still gets one.
 */
#include "app/theme/BackgroundColorFollower.h"

namespace app {

void BackgroundColorFollower::start() {
    if (feed.changes != nullptr) {
        mFeed = feed.changes->connect([this](BackgroundColor color) { OnBackgroundColorChanged(color); });
    }
    if (feed.current != nullptr) {
        OnBackgroundColorChanged(*feed.current);
    }
}

} // namespace app
