#include "engine/render/StudioEnvironment.h"

#include "RenderFixture.h"
#include "engine/render/Primitives.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace engine;
using namespace engine::test;

namespace {

// Directions spread over the sphere (a Fibonacci lattice).
std::vector<Vec3> directions(int n) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) {
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float r = std::sqrt(1.0f - y * y);
        const float phi = 2.39996323f * static_cast<float>(i);
        out.push_back({r * std::cos(phi), y, r * std::sin(phi)});
    }
    return out;
}

float spread(const std::vector<float>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

// Spearman's rank correlation: how well one list's order follows the other's.
float rankCorrelation(const std::vector<float>& a, const std::vector<float>& b) {
    const auto ranks = [](const std::vector<float>& v) {
        std::vector<std::size_t> order(v.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return v[i] < v[j]; });
        std::vector<float> r(v.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            r[order[i]] = static_cast<float>(i);
        }
        return r;
    };
    const std::vector<float> ra = ranks(a);
    const std::vector<float> rb = ranks(b);
    const float mean = static_cast<float>(a.size() - 1) * 0.5f;
    float num = 0.0f, da = 0.0f, db = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        num += (ra[i] - mean) * (rb[i] - mean);
        da += (ra[i] - mean) * (ra[i] - mean);
        db += (rb[i] - mean) * (rb[i] - mean);
    }
    return num / std::sqrt(da * db);
}

Vec3 linear(Color c) {
    return glm::pow(Vec3(c), Vec3(2.2f));
}

} // namespace

TEST(StudioEnvironment, MipLevelsHoldTheStudioBlurredByRoughness) {
    const StudioEnvironment& env = *sharedEnvironment();
    ASSERT_EQ(env.levels(), 5);
    const std::vector<Vec3> dirs = directions(2000);
    float previousSpread = 1e9f;
    float sharpMean = 0.0f;
    for (int level = 0; level < env.levels(); ++level) {
        const float roughness = static_cast<float>(level) / static_cast<float>(env.levels() - 1);
        std::vector<float> panels;
        float mismatch = 0.0f;
        for (const Vec3& d : dirs) {
            const Vec3 w = env.prefiltered(d, roughness);
            panels.push_back(w.z);
            mismatch += glm::length(w - StudioEnvironment::weights(d));
        }
        const float mean =
            std::accumulate(panels.begin(), panels.end(), 0.0f) / static_cast<float>(dirs.size());
        if (level == 0) {
            // The sharp level is the studio itself, texel for texel (the panels' soft edges aside).
            EXPECT_LT(mismatch / static_cast<float>(dirs.size()), 0.03f);
            sharpMean = mean;
        } else {
            // Blurring spreads the panels' light without losing it.
            EXPECT_NEAR(mean, sharpMean, 0.15f * sharpMean) << "level " << level;
        }
        EXPECT_LT(spread(panels), previousSpread) << "level " << level;
        previousSpread = spread(panels);
    }
    // The roughest level still tells the lit side from the dark one.
    EXPECT_GT(previousSpread, 0.1f);
}

TEST(StudioEnvironment, DiffuseLightIsTheCosineWeightedStudio) {
    const StudioEnvironment& env = *sharedEnvironment();
    const std::vector<Vec3> dirs = directions(20000);
    for (const Vec3 n : {Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, -1}, Vec3{-1, 0, 0}, Vec3{1, 0, 0},
                         Vec3{0, 0, 1}, glm::normalize(Vec3{-1, 1, -1})}) {
        // Irradiance / pi by brute force over evenly spread directions (each 4 pi / count steradians).
        Vec3 sum{0.0f};
        for (const Vec3& d : dirs) {
            sum += StudioEnvironment::weights(d) * std::max(0.0f, glm::dot(d, n));
        }
        const Vec3 want = sum * (4.0f / static_cast<float>(dirs.size()));
        const Vec3 got = env.diffuse(n);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[c], want[c], 0.03f + 0.1f * want[c])
                << "normal " << n.x << "," << n.y << "," << n.z << " channel " << c;
        }
    }
}

// Lit by the studio alone: a smooth metal ball mirrors it, so its pixels follow the studio seen along the
// reflected rays; a white plastic ball follows the studio's diffuse light and is brighter on the side of
// the big softbox than on the other, not only from top to bottom.
TEST_F(RenderTest, StudioEnvironmentShowsInMetalAndWhitePlastic) {
    renderer->lighting.defaultLights = false;
    const StudioLighting& lighting = renderer->lighting;
    const Vec3 luma{0.2126f, 0.7152f, 0.0722f};
    const Vec3 channels{glm::dot(linear(lighting.ground), luma), glm::dot(linear(lighting.sky), luma),
                        glm::dot(linear(lighting.panels), luma) * lighting.environment};

    Camera* cam = addCamera({0.5f, 0.5f, 0.5f, 1.0f});
    const float radius = 1.2f;
    auto material = std::make_shared<Material>("Ball", "Standard");
    addMesh(Primitives::sphere(radius, 64), material);
    struct Case {
        const char* name;
        Color color;
        float metallic;
        float smoothness;
        bool mirror;
    } cases[] = {
        {"smooth metal", {0.9f, 0.9f, 0.9f, 1.0f}, 1.0f, 0.9f, true},
        {"white plastic", {0.92f, 0.92f, 0.92f, 1.0f}, 0.0f, 0.5f, false},
    };
    for (const Case& c : cases) {
        material->color = c.color;
        material->metallic = c.metallic;
        material->smoothness = c.smoothness;
        const Image img = shot();
        std::vector<float> rendered;
        std::vector<float> expected;
        // Mean brightness of the left and right thirds of the ball (screen left is world -x).
        Vec2 left{0.0f}, right{0.0f};
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const Ray ray =
                    cam->screenPointToRay(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                // Where the ray meets the ball, well inside its outline.
                const float b = glm::dot(ray.origin, ray.direction);
                const float disc = b * b - (glm::dot(ray.origin, ray.origin) - radius * radius);
                if (disc < 0.25f * radius * radius) {
                    continue;
                }
                const Vec3 n = glm::normalize(ray.point(-b - std::sqrt(disc)));
                const Vec3 w = c.mirror ? sharedEnvironment()->prefiltered(glm::reflect(ray.direction, n),
                                                                           1.0f - c.smoothness)
                                        : sharedEnvironment()->diffuse(n);
                const float brightness = static_cast<float>(pixel(img, x, y).brightness());
                rendered.push_back(brightness);
                expected.push_back(glm::dot(w, channels));
                if (n.x < -0.3f) {
                    left += Vec2{brightness, 1.0f};
                } else if (n.x > 0.3f) {
                    right += Vec2{brightness, 1.0f};
                }
            }
        }
        ASSERT_GT(rendered.size(), 500u) << c.name;
        EXPECT_GT(rankCorrelation(rendered, expected), 0.95f) << c.name;
        // Not flat: the light changes across the ball.
        EXPECT_GT(spread(rendered), 120.0f) << c.name;
        if (!c.mirror) {
            EXPECT_GT(left.x / left.y, right.x / right.y + 20.0f) << c.name;
        }
    }
}
