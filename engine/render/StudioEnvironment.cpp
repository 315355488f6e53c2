#include "engine/render/StudioEnvironment.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace engine {

namespace {

// How far beyond a panel's rounded rectangle its soft edge reaches, on the panel's plane.
constexpr float PANEL_EDGE = 0.04f;

// A softbox: a rounded rectangle on the plane one unit away along its centre direction.
struct Panel {
    Vec3 centre; // unit
    Vec3 right;  // unit, across the panel
    Vec3 up;     // unit, along the panel
    Vec2 half;   // half extents on that plane
    float intensity;
    // Directions closer to the plane than this cosine miss the panel and its soft edge.
    float reach;
};

Panel panel(Vec3 towards, Vec3 upHint, Vec2 half, float intensity) {
    const Vec3 c = glm::normalize(towards);
    const Vec3 r = glm::normalize(glm::cross(upHint, c));
    // A direction meets the plane at distance sqrt(1 - along^2) / along from the centre; no point of the
    // rectangle is farther than |half|, so beyond |half| + the edge the panel is dark.
    const float outer = glm::length(half) + PANEL_EDGE;
    return {c, r, glm::cross(c, r), half, intensity, 1.0f / std::sqrt(1.0f + outer * outer)};
}

// The set faces -z, where the cameras start: a large key box high on the front left, a tall fill strip on
// the front right, a long box overhead, and rim strips behind, so that a surface facing any way sees a
// light and a metal seen from any side shows bright and dark bands.
const std::array<Panel, 5>& panels() {
    static const std::array<Panel, 5> list = {
        panel({-0.75f, 0.55f, -0.85f}, {0, 1, 0}, {0.45f, 0.32f}, 1.8f),
        panel({0.95f, 0.20f, -0.55f}, {0, 1, 0}, {0.16f, 0.55f}, 1.2f),
        panel({0.0f, 1.0f, 0.0f}, {0, 0, 1}, {0.25f, 0.9f}, 1.3f),
        panel({0.35f, 0.35f, 1.0f}, {0, 1, 0}, {0.7f, 0.14f}, 1.2f),
        panel({-1.0f, 0.15f, 0.55f}, {0, 1, 0}, {0.14f, 0.5f}, 1.0f),
    };
    return list;
}

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float coverage(const Panel& p, Vec3 d) {
    const float along = glm::dot(d, p.centre);
    // Most directions of the sphere miss most panels: one dot product tells.
    if (along <= std::max(0.05f, p.reach)) {
        return 0.0f;
    }
    const Vec2 q{glm::dot(d, p.right) / along, glm::dot(d, p.up) / along};
    const float radius = 0.08f;
    const Vec2 e = glm::abs(q) - p.half + Vec2(radius);
    const float sdf = glm::length(glm::max(e, Vec2(0.0f))) + std::min(std::max(e.x, e.y), 0.0f) - radius;
    // A soft edge, and a diffuser that is brighter in its middle.
    const float inside = 1.0f - smoothstep(-PANEL_EDGE, PANEL_EDGE, sdf);
    const float centre = 1.0f - 0.3f * smoothstep(0.0f, 1.0f, glm::length(q / p.half));
    return inside * centre;
}

// The real spherical-harmonic basis up to band 2, in diffuseSh()'s order.
std::array<float, StudioEnvironment::SH_COEFFICIENTS> basis(Vec3 d) {
    return {0.282095f,
            0.488603f * d.y,
            0.488603f * d.z,
            0.488603f * d.x,
            1.092548f * d.x * d.y,
            1.092548f * d.y * d.z,
            0.315392f * (3.0f * d.z * d.z - 1.0f),
            1.092548f * d.x * d.z,
            0.546274f * (d.x * d.x - d.y * d.y)};
}

float radicalInverse(std::uint32_t bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

} // namespace

StudioEnvironment::StudioEnvironment(int baseSize, int levels) {
    baseSize = std::max(4, baseSize);
    levels = std::clamp(levels, 1, static_cast<int>(std::log2(baseSize)) + 1);
    mLevels.resize(static_cast<std::size_t>(levels));
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(levels));
    for (int level = 0; level < levels; ++level) {
        Level& l = mLevels[static_cast<std::size_t>(level)];
        l.size = std::max(1, baseSize >> level);
        for (auto& texels : l.faces) {
            texels.resize(static_cast<std::size_t>(l.size) * l.size * 3);
        }
        if (level > 0) {
            // Rougher levels are smaller and their lobes wider: more samples per texel, fewer texels.
            taps[static_cast<std::size_t>(level)] = lobe(
                static_cast<float>(level) / static_cast<float>(levels - 1), std::min(512, 48 << (level - 1)));
        }
    }
    // The faces are independent, and the studio is built on the way to the first lit picture: they are
    // computed side by side.
    const auto buildFaces = [&](int first, int step) {
        for (int f = first; f < FACES; f += step) {
            buildBase(f);
            for (int level = 1; level < levels; ++level) {
                prefilter(level, f, taps[static_cast<std::size_t>(level)]);
            }
        }
    };
    const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, FACES);
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) {
        threads.emplace_back(buildFaces, w, workers);
    }
    buildFaces(0, workers);
    for (auto& t : threads) {
        t.join();
    }
    projectSh();
}

std::shared_ptr<const StudioEnvironment> StudioEnvironment::shared() {
    static const auto studio = std::make_shared<const StudioEnvironment>();
    return studio;
}

Vec3 StudioEnvironment::weights(Vec3 d) {
    // The ceiling's light reaches down the walls; the floor is darker under the set than where it meets
    // the walls, so a metal shows a gradient below its horizon too.
    const float ceiling = smoothstep(-0.1f, 0.9f, d.y);
    const float floor = (1.0f - ceiling) * (0.45f + 0.55f * smoothstep(-1.0f, 0.0f, d.y));
    float lit = 0.0f;
    for (const Panel& p : panels()) {
        lit += p.intensity * coverage(p, d);
    }
    return {floor, ceiling, lit};
}

Vec3 StudioEnvironment::direction(int face, int size, float x, float y) {
    const float u = 2.0f * (x + 0.5f) / static_cast<float>(size) - 1.0f;
    const float v = 2.0f * (y + 0.5f) / static_cast<float>(size) - 1.0f;
    Vec3 d{0.0f};
    switch (face) {
    case 0:
        d = {1.0f, -v, -u};
        break;
    case 1:
        d = {-1.0f, -v, u};
        break;
    case 2:
        d = {u, 1.0f, v};
        break;
    case 3:
        d = {u, -1.0f, -v};
        break;
    case 4:
        d = {u, -v, 1.0f};
        break;
    default:
        d = {-u, -v, -1.0f};
        break;
    }
    return glm::normalize(d);
}

void StudioEnvironment::buildBase(int f) {
    Level& base = mLevels.front();
    const int size = base.size;
    auto& texels = base.faces[static_cast<std::size_t>(f)];
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Four samples a texel, so that the panels' edges are not stepped in mirror-like metal.
            Vec3 sum{0.0f};
            for (const Vec2 o :
                 {Vec2{-0.25f, -0.25f}, Vec2{0.25f, -0.25f}, Vec2{-0.25f, 0.25f}, Vec2{0.25f, 0.25f}}) {
                sum += weights(direction(f, size, static_cast<float>(x) + o.x, static_cast<float>(y) + o.y));
            }
            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 3;
            texels[i] = sum.x * 0.25f;
            texels[i + 1] = sum.y * 0.25f;
            texels[i + 2] = sum.z * 0.25f;
        }
    }
}

std::vector<StudioEnvironment::Tap> StudioEnvironment::lobe(float roughness, int samples) {
    const float a = roughness * roughness;
    // GGX half vectors around the normal (0, 0, 1), mirrored into light directions with the view along the
    // normal, as the split-sum approximation assumes; weighted by the light's cosine.
    std::vector<Tap> taps;
    for (int i = 0; i < samples; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(samples);
        const float w = radicalInverse(static_cast<std::uint32_t>(i));
        const float phi = 2.0f * math::PI * u;
        const float cosTheta = std::sqrt((1.0f - w) / (1.0f + (a * a - 1.0f) * w));
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const Vec3 h{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        const Vec3 l = 2.0f * h.z * h - Vec3{0.0f, 0.0f, 1.0f};
        if (l.z > 0.0f) {
            taps.push_back({l, l.z});
        }
    }
    return taps;
}

void StudioEnvironment::prefilter(int level, int f, const std::vector<Tap>& taps) {
    Level& out = mLevels[static_cast<std::size_t>(level)];
    auto& texels = out.faces[static_cast<std::size_t>(f)];
    for (int y = 0; y < out.size; ++y) {
        for (int x = 0; x < out.size; ++x) {
            const Vec3 n = direction(f, out.size, static_cast<float>(x), static_cast<float>(y));
            const Vec3 helper = std::abs(n.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
            const Vec3 t = glm::normalize(glm::cross(helper, n));
            const Vec3 b = glm::cross(n, t);
            Vec3 sum{0.0f};
            float total = 0.0f;
            for (const Tap& tap : taps) {
                sum += weights(t * tap.light.x + b * tap.light.y + n * tap.light.z) * tap.weight;
                total += tap.weight;
            }
            const Vec3 v = total > 0.0f ? sum / total : weights(n);
            const std::size_t i = (static_cast<std::size_t>(y) * out.size + x) * 3;
            texels[i] = v.x;
            texels[i + 1] = v.y;
            texels[i + 2] = v.z;
        }
    }
}

void StudioEnvironment::projectSh() {
    const Level& base = mLevels.front();
    std::array<Vec3, SH_COEFFICIENTS> radiance{};
    for (int f = 0; f < FACES; ++f) {
        const auto& texels = base.faces[static_cast<std::size_t>(f)];
        for (int y = 0; y < base.size; ++y) {
            for (int x = 0; x < base.size; ++x) {
                const float u = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(base.size) - 1.0f;
                const float v = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(base.size) - 1.0f;
                // The solid angle of the texel on the unit cube.
                const float solid =
                    4.0f / static_cast<float>(base.size * base.size) / std::pow(1.0f + u * u + v * v, 1.5f);
                const std::size_t i = (static_cast<std::size_t>(y) * base.size + x) * 3;
                const Vec3 w{texels[i], texels[i + 1], texels[i + 2]};
                const auto y9 = basis(direction(f, base.size, static_cast<float>(x), static_cast<float>(y)));
                for (int k = 0; k < SH_COEFFICIENTS; ++k) {
                    radiance[static_cast<std::size_t>(k)] += w * (y9[static_cast<std::size_t>(k)] * solid);
                }
            }
        }
    }
    // Convolved with the cosine lobe (pi, 2 pi / 3, pi / 4 per band) and divided by pi for a Lambert
    // surface; the basis constants are folded in for the shader.
    const float band[SH_COEFFICIENTS] = {1.0f,  2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.25f,
                                         0.25f, 0.25f,       0.25f,       0.25f};
    const float constant[SH_COEFFICIENTS] = {0.282095f, 0.488603f, 0.488603f, 0.488603f, 1.092548f,
                                             1.092548f, 0.315392f, 1.092548f, 0.546274f};
    for (int k = 0; k < SH_COEFFICIENTS; ++k) {
        mSh[static_cast<std::size_t>(k)] = radiance[static_cast<std::size_t>(k)] * (band[k] * constant[k]);
    }
}

Vec3 StudioEnvironment::diffuse(Vec3 n) const {
    const float terms[SH_COEFFICIENTS] = {
        1.0f, n.y, n.z, n.x, n.x * n.y, n.y * n.z, 3.0f * n.z * n.z - 1.0f, n.x * n.z, n.x * n.x - n.y * n.y};
    Vec3 sum{0.0f};
    for (int k = 0; k < SH_COEFFICIENTS; ++k) {
        sum += mSh[static_cast<std::size_t>(k)] * terms[k];
    }
    return glm::max(sum, Vec3{0.0f});
}

Vec3 StudioEnvironment::texel(int level, Vec3 d) const {
    const Level& l = mLevels[static_cast<std::size_t>(level)];
    const Vec3 a = glm::abs(d);
    int face = 0;
    float sc = 0.0f, tc = 0.0f, ma = 1.0f;
    // OpenGL's face selection and face coordinates.
    if (a.x >= a.y && a.x >= a.z) {
        face = d.x > 0.0f ? 0 : 1;
        sc = d.x > 0.0f ? -d.z : d.z;
        tc = -d.y;
        ma = a.x;
    } else if (a.y >= a.z) {
        face = d.y > 0.0f ? 2 : 3;
        sc = d.x;
        tc = d.y > 0.0f ? d.z : -d.z;
        ma = a.y;
    } else {
        face = d.z > 0.0f ? 4 : 5;
        sc = d.z > 0.0f ? d.x : -d.x;
        tc = -d.y;
        ma = a.z;
    }
    const auto index = [&](float c) {
        return std::clamp(static_cast<int>((c / ma + 1.0f) * 0.5f * static_cast<float>(l.size)), 0,
                          l.size - 1);
    };
    const std::size_t i = (static_cast<std::size_t>(index(tc)) * l.size + index(sc)) * 3;
    const auto& texels = l.faces[static_cast<std::size_t>(face)];
    return {texels[i], texels[i + 1], texels[i + 2]};
}

Vec3 StudioEnvironment::prefiltered(Vec3 d, float roughness) const {
    const float at = std::clamp(roughness, 0.0f, 1.0f) * static_cast<float>(levels() - 1);
    const int lower = static_cast<int>(std::floor(at));
    const int upper = std::min(lower + 1, levels() - 1);
    return glm::mix(texel(lower, d), texel(upper, d), at - static_cast<float>(lower));
}

} // namespace engine
