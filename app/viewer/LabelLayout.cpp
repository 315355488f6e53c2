#include "app/viewer/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {

using engine::Vec2;

namespace {

struct Box {
    Vec2 lo;
    Vec2 hi;
};

Box boxAt(Vec2 centre, Vec2 size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}

bool overlaps(const Box& a, const Box& b, float gap) {
    return a.lo.x < b.hi.x + gap && b.lo.x < a.hi.x + gap && a.lo.y < b.hi.y + gap && b.lo.y < a.hi.y + gap;
}

// Where the pill's centre goes for each direction from the anchor: the pill's nearest corner (or edge
// middle) LEAD units away along the direction.
std::vector<Vec2> candidates(Vec2 anchor, Vec2 size) {
    const float l = LabelLayout::LEAD;
    const float d = l * 0.7071f;
    const Vec2 h = size * 0.5f;
    return {
        anchor + Vec2(0.0f, l + h.y),         // above
        anchor + Vec2(d + h.x, d + h.y),      // above right
        anchor + Vec2(-d - h.x, d + h.y),     // above left
        anchor + Vec2(l + h.x, 0.0f),         // right
        anchor + Vec2(-l - h.x, 0.0f),        // left
        anchor + Vec2(0.0f, -l - h.y),        // below
        anchor + Vec2(d + h.x, -d - h.y),     // below right
        anchor + Vec2(-d - h.x, -d - h.y),    // below left
        anchor + Vec2(0.0f, 2.0f * l + h.y),  // further above
        anchor + Vec2(0.0f, -2.0f * l - h.y), // further below
    };
}

} // namespace

std::vector<LabelPlacement> LabelLayout::place(const std::vector<LabelBox>& labels, Vec2 canvasSize,
                                               float margin) {
    std::vector<LabelPlacement> out(labels.size());
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (labels[a].selected != labels[b].selected) {
            return labels[a].selected;
        }
        return labels[a].depth < labels[b].depth;
    });
    const Vec2 half = canvasSize * 0.5f - Vec2(margin);
    auto inside = [&](const Box& b) {
        return b.lo.x >= -half.x && b.hi.x <= half.x && b.lo.y >= -half.y && b.hi.y <= half.y;
    };
    std::vector<Box> placed;
    for (std::size_t i : order) {
        const LabelBox& label = labels[i];
        if (!label.visible) {
            continue;
        }
        const std::vector<Vec2> spots = candidates(label.anchor, label.size);
        std::vector<int> tries(spots.size());
        std::iota(tries.begin(), tries.end(), 0);
        if (label.previousSpot >= 0 && label.previousSpot < static_cast<int>(spots.size())) {
            std::rotate(tries.begin(), tries.begin() + label.previousSpot,
                        tries.begin() + label.previousSpot + 1);
        }
        for (int k : tries) {
            const Vec2 spot = spots[static_cast<std::size_t>(k)];
            const Box b = boxAt(spot, label.size);
            if (!inside(b)) {
                continue;
            }
            if (std::none_of(placed.begin(), placed.end(),
                             [&](const Box& p) { return overlaps(b, p, GAP); })) {
                out[i] = {spot, true, k};
                placed.push_back(b);
                break;
            }
        }
        if (!out[i].shown && label.selected) {
            // The chosen one is shown even where the others leave no room: kept on the canvas above its
            // anchor.
            Vec2 c = spots.front();
            c.x = std::clamp(c.x, -half.x + label.size.x * 0.5f, half.x - label.size.x * 0.5f);
            c.y = std::clamp(c.y, -half.y + label.size.y * 0.5f, half.y - label.size.y * 0.5f);
            out[i] = {c, true, 0};
            placed.push_back(boxAt(c, label.size));
        }
    }
    return out;
}

Vec2 LabelLayout::lineEnd(Vec2 anchor, Vec2 centre, Vec2 size) {
    const Vec2 d = anchor - centre;
    const Vec2 h = size * 0.5f;
    if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) {
        return centre;
    }
    // The ray from the centre towards the anchor leaves the box where the first of its slabs ends.
    const float tx = std::abs(d.x) > 1e-4f ? h.x / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-4f ? h.y / std::abs(d.y) : 1e9f;
    const float t = std::min({tx, ty, 1.0f});
    return centre + d * t;
}

} // namespace app
