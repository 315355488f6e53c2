#pragma once

#include "app/shared/UILayoutManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace app {

// Lays its element out again whenever the canvas changes what the screens are laid out for: the builder
// that made the element gives it the function that places it for a layout. An element that was inactive
// meanwhile catches up when it is enabled again. The function is given the rule's node, so that one that
// uses nothing else stays right in copies of its node (templates).
class UILayoutRule : public engine::Behaviour<UILayoutRule> {
public:
    std::function<void(engine::Node&, const CanvasLayout&)> apply;

    // Places the element for the current layout now.
    void Apply();

private:
    void onEnable() override;
    void onDisable() override;
    void changed();

    engine::ScopedConnection mChanged;
    int mAppliedVersion = -1;
};

} // namespace app
