/*
 * Builds simple meshes in code and hangs a textured one on a node. The flat shapes are put
 * together from rectangles by addFace(), while the sphere lays out its own latitude and longitude
 * grid. Each mesh then goes through orient(), which needs the finished positions, normals and
 * indices, and has its bounds recalculated before it is returned. picture() builds on quad() and
 * adds the renderer and material.
 */
#include "engine/render/Primitives.h"

#include "engine/assets/MeshRenderer.h"

#include <cmath>

namespace engine {

namespace {

// Orders every triangle so that it winds clockwise seen from the side its vertex normals point to.
void orient(MeshData& m) {
    // Testing i + 2 against the size skips an incomplete last triple and, unlike size() - 2,
    // cannot wrap around on an empty index list.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]];
        const Vec3 b = m.positions[m.indices[i + 1]];
        const Vec3 c = m.positions[m.indices[i + 2]];
        // Only the sign of the dot product with this sum matters, so the sum is not normalised.
        const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        // With x right, y up, z forward, a clockwise triangle seen from the front has cross(b - a, c - a)
        // pointing towards the viewer.
        if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) {
            // Exchanging two corners reverses the winding; the vertices themselves stay untouched.
            std::swap(m.indices[i + 1], m.indices[i + 2]);
        }
    }
}

// normal and up must be perpendicular unit vectors, or the half extents are no longer true
// lengths. For normal (0, 0, -1) and up (0, 1, 0), right comes out as (1, 0, 0).
void addFace(MeshData& m, Vec3 centre, Vec3 normal, Vec3 up, float halfU, float halfV) {
    // Seen from outside (looking along -normal), right = normal x up in these coordinates.
    const Vec3 right = glm::cross(normal, up);
    // Taken before the corners are appended, so that the indices 0 to 3 below land on this face's
    // own vertices.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    // Order: bottom left, top left, top right, bottom right. The uvs follow the same order, with v
    // = 0 along the top edge.
    const Vec3 corners[4] = {centre - right * halfU - up * halfV, centre - right * halfU + up * halfV,
                             centre + right * halfU + up * halfV, centre + right * halfU - up * halfV};
    const Vec2 uvs[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uvs[i]);
    }
    for (std::uint32_t idx : {0u, 1u, 2u, 0u, 2u, 3u}) {
        m.indices.push_back(base + idx);
    }
}

} // namespace

// Six faces of four vertices make 24, not 8: corners are not shared, because each face needs its
// own normal and uvs.
std::shared_ptr<MeshData> Primitives::cube(float size) {
    auto m = std::make_shared<MeshData>();
    m->name = "Cube";
    const float h = size * 0.5f;
    addFace(*m, {0, 0, -h}, {0, 0, -1}, {0, 1, 0}, h, h);
    addFace(*m, {0, 0, h}, {0, 0, 1}, {0, 1, 0}, h, h);
    addFace(*m, {-h, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h, h);
    addFace(*m, {h, 0, 0}, {1, 0, 0}, {0, 1, 0}, h, h);
    addFace(*m, {0, h, 0}, {0, 1, 0}, {0, 0, 1}, h, h);
    addFace(*m, {0, -h, 0}, {0, -1, 0}, {0, 0, -1}, h, h);
    orient(*m);
    m->recalculateBounds();
    return m;
}

std::shared_ptr<MeshData> Primitives::quad(float width, float height) {
    auto m = std::make_shared<MeshData>();
    m->name = "Quad";
    addFace(*m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, width * 0.5f, height * 0.5f);
    orient(*m);
    m->recalculateBounds();
    return m;
}

std::shared_ptr<MeshData> Primitives::plane(float size) {
    auto m = std::make_shared<MeshData>();
    m->name = "Plane";
    addFace(*m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, size * 0.5f, size * 0.5f);
    orient(*m);
    m->recalculateBounds();
    return m;
}

std::shared_ptr<MeshData> Primitives::sphere(float radius, int segments) {
    // At least 4 segments give at least 2 rings, which also keeps both divisions below away from
    // zero.
    segments = std::max(4, segments);
    const int rings = segments / 2;
    auto m = std::make_shared<MeshData>();
    m->name = "Sphere";
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float lat = math::PI * (v - 0.5f); // -90 .. 90 degrees, bottom to top
        // Runs to segments inclusive: the last column repeats the first one's positions with u = 1
        // instead of 0, so a texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float lon = 2.0f * math::PI * u;
            const Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            m->positions.push_back(n * radius);
            m->normals.push_back(n);
            m->uvs.push_back({u, 1.0f - v});
        }
    }
    // Vertices per row, the repeated seam column included: 33 for 32 segments.
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint32_t>(r * stride + s);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(stride);
            const auto d = c + 1;
            if (r > 0) {
                m->indices.insert(m->indices.end(), {a, c, d});
            }
            if (r < rings - 1) {
                m->indices.insert(m->indices.end(), {a, d, b});
            }
        }
    }
    orient(*m);
    m->recalculateBounds();
    return m;
}

// The height follows from the texture: 400 x 300 pixels at width 2 give an aspect of 0.75 and a
// quad 1.5 high. Without a texture, or with one of zero width, the quad is square.
Node* Primitives::picture(Node* parent, std::shared_ptr<Texture> texture, float width) {
    const float aspect =
        texture && texture->width() > 0 ? static_cast<float>(texture->height()) / texture->width() : 1.0f;
    Node* node = parent != nullptr ? Node::create("Picture", parent) : Node::create("Picture");
    auto* mr = node->addComponent<MeshRenderer>();
    mr->mesh = quad(width, width * aspect);
    auto material = std::make_shared<Material>("Picture", "Unlit/Texture");
    // Moved from only here, after the aspect has been read from it.
    material->mainTexture = std::move(texture);
    mr->castShadows = false;
    mr->setSharedMaterial(std::move(material));
    return node;
}

} // namespace engine
