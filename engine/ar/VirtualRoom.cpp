#include "engine/ar/VirtualRoom.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float X0 = -3.0f;
constexpr float X1 = 3.0f;
constexpr float Z0 = -1.5f;
constexpr float Z1 = 5.0f;
constexpr float CEILING = 2.7f;
constexpr float WALL = 0.05f;

// The table top and the sideboard (min x, min z, max x, max z).
const Vec4 TABLE{0.6f, 2.2f, 1.8f, 3.0f};
const Vec4 SIDEBOARD{2.3f, 3.9f, 2.95f, 4.9f};

} // namespace

Vec2 VirtualRoom::Plane::sizeAt(double seconds) const {
    // A hair of slack, so that a sum of frame times that should reach a step does reach it.
    const double since = seconds - foundAfter + 1e-6;
    if (since < 0.0) {
        return Vec2{0.0f};
    }
    const auto steps = growthInterval > 0.0 ? static_cast<float>(std::floor(since / growthInterval)) : 1e6f;
    return glm::min(firstSize + Vec2{growth * steps}, fullSize);
}

VirtualRoom::VirtualRoom() {
    const Color wood{0.60f, 0.44f, 0.30f, 1.0f};
    const Color paint{0.87f, 0.84f, 0.78f, 1.0f};
    const Color trim{0.36f, 0.28f, 0.21f, 1.0f};
    add({X0, -0.05f, Z0}, {X1, 0.0f, Z1}, Kind::Floor, wood);
    add({X0, CEILING, Z0}, {X1, CEILING + WALL, Z1}, Kind::Ceiling, {0.94f, 0.94f, 0.92f, 1.0f});
    add({X0, 0.0f, Z1}, {X1, CEILING, Z1 + WALL}, Kind::Wall, paint);
    add({X0, 0.0f, Z0 - WALL}, {X1, CEILING, Z0}, Kind::Wall, paint);
    add({X0 - WALL, 0.0f, Z0}, {X0, CEILING, Z1}, Kind::Wall, {0.82f, 0.85f, 0.80f, 1.0f});
    add({X1, 0.0f, Z0}, {X1 + WALL, CEILING, Z1}, Kind::Wall, {0.82f, 0.85f, 0.80f, 1.0f});
    // Skirting boards.
    add({X0, 0.0f, Z1 - 0.015f}, {X1, 0.08f, Z1}, Kind::Paint, trim);
    add({X0, 0.0f, Z0}, {X1, 0.08f, Z0 + 0.015f}, Kind::Paint, trim);
    add({X0, 0.0f, Z0}, {X0 + 0.015f, 0.08f, Z1}, Kind::Paint, trim);
    add({X1 - 0.015f, 0.0f, Z0}, {X1, 0.08f, Z1}, Kind::Paint, trim);

    add({X0 + 0.001f, 0.9f, 1.0f}, {X0 + 0.02f, 2.2f, 2.8f}, Kind::Window, {0.72f, 0.86f, 0.98f, 1.0f});
    add({-1.3f, 1.25f, Z1 - 0.02f}, {-0.1f, 1.95f, Z1 - 0.001f}, Kind::Picture, {0.25f, 0.42f, 0.62f, 1.0f});
    add({-1.1f, 0.0f, 1.3f}, {1.1f, 0.006f, 3.3f}, Kind::Rug, {0.56f, 0.22f, 0.19f, 1.0f});

    const Color tableWood{0.47f, 0.32f, 0.20f, 1.0f};
    add({TABLE.x, TABLE_HEIGHT - 0.04f, TABLE.y}, {TABLE.z, TABLE_HEIGHT, TABLE.w}, Kind::Wood, tableWood);
    for (const auto& [x, z] : {std::pair{TABLE.x + 0.04f, TABLE.y + 0.04f},
                               {TABLE.z - 0.09f, TABLE.y + 0.04f},
                               {TABLE.x + 0.04f, TABLE.w - 0.09f},
                               {TABLE.z - 0.09f, TABLE.w - 0.09f}}) {
        add({x, 0.0f, z}, {x + 0.05f, TABLE_HEIGHT - 0.04f, z + 0.05f}, Kind::Wood, tableWood);
    }
    add({SIDEBOARD.x, 0.06f, SIDEBOARD.y}, {SIDEBOARD.z, 0.82f, SIDEBOARD.w}, Kind::Paint,
        {0.90f, 0.90f, 0.87f, 1.0f});
    add({SIDEBOARD.x - 0.01f, 0.82f, SIDEBOARD.y - 0.01f}, {SIDEBOARD.z, 0.85f, SIDEBOARD.w + 0.01f},
        Kind::Wood, wood);

    planes.push_back({"floor",
                      PlaneAlignment::HorizontalUp,
                      {{0.0f, 0.0f, 2.2f}, {}},
                      {0.8f, 0.8f},
                      {4.0f, 4.4f},
                      1.0,
                      0.4f,
                      0.5});
    planes.push_back({"table",
                      PlaneAlignment::HorizontalUp,
                      {{(TABLE.x + TABLE.z) * 0.5f, TABLE_HEIGHT, (TABLE.y + TABLE.w) * 0.5f}, {}},
                      {0.4f, 0.3f},
                      {TABLE.z - TABLE.x, TABLE.w - TABLE.y},
                      2.0,
                      0.2f,
                      0.5});
    // Facing the device's starting place: local y (the normal) points along -z, local z up the wall.
    planes.push_back({"wall",
                      PlaneAlignment::Vertical,
                      {{0.0f, 1.2f, Z1 - 0.001f}, math::angleAxis(-90.0f, math::RIGHT)},
                      {1.0f, 0.8f},
                      {4.0f, 2.0f},
                      3.0,
                      0.5f,
                      0.5});
}

const VirtualRoom::Plane* VirtualRoom::plane(std::string_view name) const {
    auto it = std::find_if(planes.begin(), planes.end(), [&](const Plane& p) { return p.name == name; });
    return it == planes.end() ? nullptr : &*it;
}

std::vector<Vec4> VirtualRoom::shadowCasters() const {
    return {TABLE, SIDEBOARD};
}

void VirtualRoom::add(Vec3 min, Vec3 max, Kind kind, Color color) {
    boxes.push_back({min, max, kind, color});
}

} // namespace engine
