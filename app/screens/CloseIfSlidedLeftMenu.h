#pragma once

#include "engine/core/Component.h"

namespace engine::ui {
class ScrollRect;
}

namespace app {

class UISideMenu;

// Closes the side menu when its content is pulled more than 40 units to the left, as a swipe to the left
// does.
class CloseIfSlidedLeftMenu : public engine::Behaviour<CloseIfSlidedLeftMenu> {
public:
    static constexpr float SWIPE_DISTANCE = 40.0f;

    engine::ui::ScrollRect* rect = nullptr;
    UISideMenu* sm = nullptr;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void update() override;
};

} // namespace app
