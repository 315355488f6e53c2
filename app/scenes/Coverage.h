#pragma once

#include "engine/assets/Image.h"
#include "engine/assets/Texture.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace app::look {

// Coverage of shapes given by their signed distance (negative inside) in texture pixels, anti-aliased over
// one pixel; several shapes unite.
//
// The distances must change by at most one pixel per pixel moved, as exact distances to circles, segments,
// boxes and arcs do, and their unions, intersections and strokes. One distance at a tile's centre then
// settles every pixel of a tile that lies wholly more than half a pixel outside or inside the shape, so
// only the tiles along an edge are evaluated pixel by pixel: a mark drawn at launch costs its outline, not
// its area times its shapes.
class Coverage {
public:
    explicit Coverage(int size) : mSize(size), mAlpha(static_cast<std::size_t>(size * size), 0.0f) {}

    template <class Distance> void add(Distance&& distance) {
        sweep(distance, [](float a, float d) { return std::max(a, std::clamp(0.5f - d, 0.0f, 1.0f)); });
    }
    // Takes the shape away (a cut-out).
    template <class Distance> void cut(Distance&& distance) {
        sweep(distance, [](float a, float d) { return std::min(a, std::clamp(0.5f + d, 0.0f, 1.0f)); });
    }
    [[nodiscard]] float at(int x, int y) const { return mAlpha[static_cast<std::size_t>(y * mSize + x)]; }
    [[nodiscard]] int size() const { return mSize; }

    // White with the coverage as alpha.
    [[nodiscard]] std::shared_ptr<engine::Texture> texture(const std::string& name) const;
    // A sprite texture: clamped at its edges, mipmapped for the sizes it is drawn at.
    static std::shared_ptr<engine::Texture> finish(engine::Image img, const std::string& name);

private:
    static constexpr int TILE = 16;

    template <class Distance, class Combine> void sweep(Distance& distance, Combine combine) {
        for (int ty = 0; ty < mSize; ty += TILE) {
            const int y1 = std::min(ty + TILE, mSize);
            for (int tx = 0; tx < mSize; tx += TILE) {
                const int x1 = std::min(tx + TILE, mSize);
                // From the tile's centre to its farthest pixel centre.
                const engine::Vec2 centre(static_cast<float>(tx + x1) * 0.5f,
                                          static_cast<float>(ty + y1) * 0.5f);
                const float reach = glm::length(
                    engine::Vec2(static_cast<float>(x1 - tx - 1), static_cast<float>(y1 - ty - 1)) * 0.5f);
                const float d = distance(centre);
                const bool settled = std::abs(d) >= reach + 0.5f;
                for (int y = ty; y < y1; ++y) {
                    for (int x = tx; x < x1; ++x) {
                        float& a = mAlpha[static_cast<std::size_t>(y * mSize + x)];
                        a = combine(a, settled ? d
                                               : distance(engine::Vec2(static_cast<float>(x) + 0.5f,
                                                                       static_cast<float>(y) + 0.5f)));
                    }
                }
            }
        }
    }

    int mSize;
    std::vector<float> mAlpha;
};

} // namespace app::look
