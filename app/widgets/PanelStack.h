#pragma once

#include "engine/core/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace app {

class SlidePanelMinimizeable;

// Stacks the active children of its node from the top, spacing apart, each keeping its own height, and
// takes the height they need. On a block with two heights (SlidePanelMinimizeable) it sets those instead:
// the maximised height holds every active child, the minimised one the first minimizedChildren. A stack
// inside a stack is laid out by the outer one, first; a stack with nothing active takes no room.
class PanelStack : public engine::Behaviour<PanelStack> {
public:
    float spacing = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    int minimizedChildren = 1;
    // The first children that only introduce the others (a section's title): alone, they take no room.
    int headerChildren = 0;
    // The outermost stack lays out every frame; the inner ones when it asks.
    bool root = false;

    // Lays the children out; the height this stack takes.
    float Layout();
    // The height the stack takes: its own, or 0 when nothing in it is active.
    [[nodiscard]] float height() const;

private:
    void lateUpdate() override;

    bool mEmpty = false;
};

} // namespace app
