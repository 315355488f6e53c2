/*
 * Narrows a projection's near and far planes to the depths of what the view volume shows of the
 * boxes given to it. The constructor reads the planes out of the projection and builds the
 * volume's six sides; add() then widens one depth interval by the visible part of a box, and
 * range() turns the interval into planes within the camera's own. withPlanes() writes a range back
 * into a matrix.
 */
#include "engine/render/ClipPlaneFit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

bool isPerspective(const Mat4& p) {
    return p[0][3] == 0.0f && p[1][3] == 0.0f && p[2][3] == -1.0f && p[3][3] == 0.0f;
}

bool isOrthographic(const Mat4& p) {
    return p[0][3] == 0.0f && p[1][3] == 0.0f && p[2][3] == 0.0f && p[3][3] == 1.0f;
}

// A convex polygon of at most a box face clipped by six planes.
struct Polygon {
    std::array<Vec3, 12> points;
    int count = 0;
};

// Keeps the side where the plane's value is not negative: copies each inner point and adds the
// crossing where an edge changes sides. With da 1 and db -3 it lies a quarter of the way along. A
// plane adds at most one point to a convex polygon, so a face ends with at most 4 + 6 = 10.
Polygon clip(const Polygon& in, Vec4 plane) {
    Polygon out;
    for (int i = 0; i < in.count; ++i) {
        const Vec3 a = in.points[static_cast<std::size_t>(i)];
        const Vec3 b = in.points[static_cast<std::size_t>((i + 1) % in.count)];
        const float da = glm::dot(Vec3(plane), a) + plane.w;
        const float db = glm::dot(Vec3(plane), b) + plane.w;
        if (da >= 0.0f && out.count < 12) {
            out.points[static_cast<std::size_t>(out.count++)] = a;
        }
        if ((da >= 0.0f) != (db >= 0.0f) && out.count < 12) {
            out.points[static_cast<std::size_t>(out.count++)] = a + (b - a) * (da / (da - db));
        }
    }
    return out;
}

} // namespace

ClipPlaneFit::ClipPlaneFit(const Mat4& view, const Mat4& projection, std::optional<ClipRange> own)
    : mView(view), mProjection(projection), mOwn(planes(projection)) {
    // The caller's range replaces the planes read, but does not make an unreadable projection fit.
    if (mOwn && own) {
        mOwn = own;
    }
    // The view volume's planes from the rows of the world-to-clip matrix (-w <= x, y, z <= w).
    const Mat4 m = projection * view;
    const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int i = 0; i < 3; ++i) {
        mPlanes[2 * i] = row(3) + row(i);
        mPlanes[2 * i + 1] = row(3) - row(i);
    }
}

void ClipPlaneFit::add(const Bounds& world) {
    if (world.empty() || !mOwn) {
        return;
    }
    const auto depth = [&](Vec3 p) { return -(mView * Vec4(p, 1.0f)).z; };
    std::array<Vec3, 8> corners;
    bool allInside = true;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index pick the larger x, y and z; the face table relies on this
        // to list corners in order around each face.
        const Vec3 c{(i & 1) ? world.max.x : world.min.x, (i & 2) ? world.max.y : world.min.y,
                     (i & 4) ? world.max.z : world.min.z};
        corners[static_cast<std::size_t>(i)] = c;
        for (const Vec4& plane : mPlanes) {
            allInside = allInside && glm::dot(Vec3(plane), c) + plane.w >= 0.0f;
        }
    }
    // Depth is linear in position, so a box wholly in view has its extremes at its corners.
    if (allInside) {
        for (const Vec3& c : corners) {
            mMin = std::min(mMin, depth(c));
            mMax = std::max(mMax, depth(c));
        }
        return;
    }
    // The box's faces clipped to the view volume: what is left of them is what can be seen.
    static constexpr int FACES[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& face : FACES) {
        Polygon p;
        for (int k : face) {
            p.points[static_cast<std::size_t>(p.count++)] = corners[static_cast<std::size_t>(k)];
        }
        for (const Vec4& plane : mPlanes) {
            p = clip(p, plane);
            if (p.count == 0) {
                break;
            }
        }
        for (int i = 0; i < p.count; ++i) {
            const float d = depth(p.points[static_cast<std::size_t>(i)]);
            mMin = std::min(mMin, d);
            mMax = std::max(mMax, d);
        }
    }
}

ClipRange ClipPlaneFit::range() const {
    if (!mOwn) {
        return {};
    }
    if (empty()) {
        return *mOwn;
    }
    // A margin for the rounding of the depths and of the fitted matrix, which also gives a flat model
    // facing the camera a slab of depth.
    const float margin = 1e-3f * std::max({std::abs(mMin), std::abs(mMax), mMax - mMin}) + 1e-5f;
    ClipRange r{mMin - margin, mMax + margin};
    r.nearPlane = std::clamp(r.nearPlane, mOwn->nearPlane, mOwn->farPlane);
    r.farPlane = std::clamp(r.farPlane, r.nearPlane, mOwn->farPlane);
    // Depths clamped onto one plane leave no usable slab, and withPlanes() divides by far minus
    // near.
    if (r.farPlane - r.nearPlane < 1e-6f * std::max(1.0f, r.farPlane)) {
        return *mOwn;
    }
    return r;
}

std::optional<ClipRange> ClipPlaneFit::planes(const Mat4& p) {
    // Depth must depend on eye z alone: a tilted clip plane has no single distance.
    if (p[0][2] != 0.0f || p[1][2] != 0.0f) {
        return std::nullopt;
    }
    const float a = p[2][2];
    const float b = p[3][2];
    if (isPerspective(p) && a != 1.0f && a != -1.0f) {
        // Solves the matrix terms for the planes: near 1 and far 3 give a = -2 and b = -3, hence
        // -3 / -3 = 1 and -3 / -1 = 3.
        const ClipRange r{b / (a - 1.0f), b / (a + 1.0f)};
        if (r.nearPlane > 0.0f && r.farPlane > r.nearPlane) {
            return r;
        }
    } else if (isOrthographic(p) && a != 0.0f) {
        const ClipRange r{(b + 1.0f) / a, (b - 1.0f) / a};
        if (r.farPlane > r.nearPlane) {
            return r;
        }
    }
    return std::nullopt;
}

Mat4 ClipPlaneFit::withPlanes(const Mat4& projection, ClipRange range) {
    if (!planes(projection)) {
        return projection;
    }
    // Only the two depth terms change, so x, y and w, and with them the place of each point in the
    // picture, stay the same.
    Mat4 out = projection;
    const float n = range.nearPlane;
    const float f = range.farPlane;
    if (isPerspective(projection)) {
        out[2][2] = -(f + n) / (f - n);
        out[3][2] = -2.0f * f * n / (f - n);
    } else {
        out[2][2] = -2.0f / (f - n);
        out[3][2] = -(f + n) / (f - n);
    }
    return out;
}

} // namespace engine
