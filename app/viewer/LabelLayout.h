#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace app {

// One label to place: the point it names (canvas units from the canvas's centre) and its pill's size.
struct LabelBox {
    engine::Vec2 anchor{0.0f};
    engine::Vec2 size{0.0f};
    bool visible = true; // its anchor is on the screen, in front of the camera
    bool selected = false;
    float depth = 0.0f; // nearer labels are placed first
    // The spot it took last time, tried first so that labels do not hop while the camera moves; -1: none.
    int previousSpot = -1;
};

// Where a label's pill goes, and whether there was room for it.
struct LabelPlacement {
    engine::Vec2 centre{0.0f};
    bool shown = false;
    int spot = -1;
};

// Places pill labels near their anchors, joined to them by a short line, so that no two overlap and none
// leaves the canvas: the selected label first, then the others nearest first; each takes the first free
// spot of a few around its anchor (above, then beside and below). A label that finds none is not shown;
// the selected one is always shown.
class LabelLayout {
public:
    static constexpr float LEAD = 32.0f; // length of the line from the anchor to the pill
    static constexpr float GAP = 8.0f;   // between two pills

    [[nodiscard]] static std::vector<LabelPlacement> place(const std::vector<LabelBox>& labels,
                                                           engine::Vec2 canvasSize, float margin);
    // The point of the pill's outline the line from the anchor meets.
    [[nodiscard]] static engine::Vec2 lineEnd(engine::Vec2 anchor, engine::Vec2 centre, engine::Vec2 size);
};

} // namespace app
