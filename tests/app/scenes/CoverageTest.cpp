// Coverage settles the tiles away from a shape's edge from one distance at their centre: every pixel must
// come out as evaluating the shape at that pixel would, for shapes of every kind the sprites use, on canvases
// that are and are not whole tiles.

#include "app/scenes/Coverage.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using app::look::Coverage;
using engine::Vec2;
using Distance = std::function<float(Vec2)>;

struct Shape {
    const char* name;
    Distance distance;
    bool cut = false;
};

float segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a;
    Vec2 ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

TEST(CoverageTest, MatchesTheShapeEvaluatedAtEveryPixel) {
    for (int size : {37, 64, 100, 256}) {
        const float s = static_cast<float>(size);
        const Vec2 mid(s * 0.5f);
        const std::vector<Shape> shapes = {
            {"disc filling the canvas", [=](Vec2 p) { return glm::length(p - mid) - s * 0.48f; }},
            {"ring", [=](Vec2 p) { return std::abs(glm::length(p - mid) - s * 0.3f) - 1.5f; }},
            {"thin stroke", [=](Vec2 p) { return segment(p, Vec2(2.0f), Vec2(s - 3.0f, s * 0.6f)) - 0.4f; }},
            {"bowl: a disc cut by a half-plane",
             [=](Vec2 p) {
                 Vec2 d = p - mid;
                 return std::max(glm::length(d) - s * 0.35f, glm::dot(d, glm::normalize(Vec2(1, -1))) + 2.0f);
             }},
            {"flattened ellipse",
             [=](Vec2 p) {
                 Vec2 d = (p - mid) / Vec2(s * 0.15f, s * 0.4f);
                 return std::abs(glm::length(d) - 1.0f) * s * 0.15f - 1.0f;
             }},
            {"cut through the middle", [=](Vec2 p) { return segment(p, Vec2(0.0f), Vec2(s)) - 2.5f; }, true},
        };

        Coverage coverage(size);
        std::vector<float> expected(static_cast<std::size_t>(size * size), 0.0f);
        for (const Shape& shape : shapes) {
            if (shape.cut) {
                coverage.cut(shape.distance);
            } else {
                coverage.add(shape.distance);
            }
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    float d =
                        shape.distance(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                    float& e = expected[static_cast<std::size_t>(y * size + x)];
                    e = shape.cut ? std::min(e, std::clamp(0.5f + d, 0.0f, 1.0f))
                                  : std::max(e, std::clamp(0.5f - d, 0.0f, 1.0f));
                }
            }
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    ASSERT_NEAR(coverage.at(x, y), expected[static_cast<std::size_t>(y * size + x)], 1e-4f)
                        << shape.name << " on " << size << " px, at " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
