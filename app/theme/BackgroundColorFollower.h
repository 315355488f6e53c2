#pragma once

#include "app/shared/BackgroundColor.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace app {

// Base of the elements that sit on the 3D view and follow its background: when first started it listens to
// the feed (the product view's background announcements) and takes the colour last announced; it stops
// listening when destroyed.
class BackgroundColorFollower : public engine::Component {
public:
    BackgroundColorFeed feed;

    virtual void OnBackgroundColorChanged(BackgroundColor color) = 0;

private:
    void start() override;

    engine::ScopedConnection mFeed;
};

} // namespace app
