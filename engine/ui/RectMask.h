#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

// Clips drawing and hit testing of its subtree to its rectangle (scroll viewports).
class RectMask : public Behaviour<RectMask> {
public:
    // The rectangle's axis-aligned bounds in world (screen) units.
    [[nodiscard]] Rect worldBounds() const;
};

} // namespace engine::ui
