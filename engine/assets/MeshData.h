#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An axis-aligned box. An empty box (min > max) grows to the first point added.
struct Bounds {
    Vec3 min{1e30f};
    Vec3 max{-1e30f};

    [[nodiscard]] bool empty() const { return min.x > max.x; }
    [[nodiscard]] Vec3 center() const { return empty() ? Vec3{0.0f} : (min + max) * 0.5f; }
    [[nodiscard]] Vec3 size() const { return empty() ? Vec3{0.0f} : max - min; }
    [[nodiscard]] Vec3 extents() const { return size() * 0.5f; }
    void encapsulate(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void encapsulate(const Bounds& b) {
        if (!b.empty()) {
            encapsulate(b.min);
            encapsulate(b.max);
        }
    }
    [[nodiscard]] bool contains(Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    // The box around this box's corners after m.
    [[nodiscard]] Bounds transformed(const Mat4& m) const {
        Bounds out;
        if (empty()) {
            return out;
        }
        for (int i = 0; i < 8; ++i) {
            Vec3 c{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
            out.encapsulate(Vec3(m * Vec4(c, 1.0f)));
        }
        return out;
    }
};

// A range of the index list drawn with one material slot.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    int materialIndex = 0;
};

// Triangle lists in node space. normals and uvs are either empty or as long as positions.
struct MeshData {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Empty means one sub-mesh over all indices with material 0.
    std::vector<SubMesh> subMeshes;
    Bounds bounds;

    // Renderers keep their buffers here, as with Texture::gpu.
    mutable std::shared_ptr<void> gpu;

    void recalculateBounds() {
        bounds = Bounds{};
        for (const auto& p : positions) {
            bounds.encapsulate(p);
        }
    }
    [[nodiscard]] std::vector<SubMesh> drawRanges() const {
        if (!subMeshes.empty()) {
            return subMeshes;
        }
        return {SubMesh{0, static_cast<std::uint32_t>(indices.size()), 0}};
    }
};

} // namespace engine
