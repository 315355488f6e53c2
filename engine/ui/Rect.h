/*
 * A plain rectangle value, and an axis enum whose values serve as Vec2 component indices.
 */
#pragma once

#include "engine/core/Math.h"

#include <algorithm>

namespace engine::ui {

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] Vec2 min() const { return {x, y}; }
    [[nodiscard]] Vec2 max() const { return {x + width, y + height}; }
    [[nodiscard]] Vec2 size() const { return {width, height}; }
    [[nodiscard]] Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] bool contains(Vec2 p) const {
        // All four edges count as inside, so adjacent rectangles both contain a point on their
        // shared edge.
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    [[nodiscard]] Rect intersect(const Rect& o) const {
        float x0 = std::max(x, o.x);
        float y0 = std::max(y, o.y);
        float x1 = std::min(x + width, o.x + o.width);
        float y1 = std::min(y + height, o.y + o.height);
        // Clamping keeps the size from going negative when the two don't overlap: spans 0..10 and
        // 20..30 give x0 = 20, x1 = 10 and width 0.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
};

enum class Axis { Horizontal = 0, Vertical = 1 };

} // namespace engine::ui
