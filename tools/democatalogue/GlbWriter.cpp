#include "tools/democatalogue/GlbWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace democatalogue {

namespace {

constexpr int ARRAY_BUFFER = 34962;
constexpr int ELEMENT_ARRAY_BUFFER = 34963;
constexpr int FLOAT = 5126;
constexpr int UNSIGNED_SHORT = 5123;
constexpr int UNSIGNED_INT = 5125;

class BinaryBuilder {
public:
    explicit BinaryBuilder(std::vector<std::uint8_t>& bytes, nlohmann::json& views)
        : mBytes(bytes), mViews(views) {}

    int addView(const void* data, std::size_t size, int target) {
        while (mBytes.size() % 4 != 0) {
            mBytes.push_back(0);
        }
        const std::size_t offset = mBytes.size();
        mBytes.resize(offset + size);
        std::memcpy(mBytes.data() + offset, data, size);
        nlohmann::json view{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
        if (target != 0) {
            view["target"] = target;
        }
        mViews.push_back(std::move(view));
        return static_cast<int>(mViews.size()) - 1;
    }

private:
    std::vector<std::uint8_t>& mBytes;
    nlohmann::json& mViews;
};

template <typename Vec> nlohmann::json components(const Vec& v, int n) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        a.push_back(v[i]);
    }
    return a;
}

template <typename Vec>
int addFloatAccessor(BinaryBuilder& bin, nlohmann::json& accessors, const std::vector<Vec>& values, int n,
                     const char* type, int target, bool withBounds) {
    std::vector<float> flat;
    flat.reserve(values.size() * static_cast<std::size_t>(n));
    Vec lo(std::numeric_limits<float>::max());
    Vec hi(std::numeric_limits<float>::lowest());
    for (const Vec& v : values) {
        for (int i = 0; i < n; ++i) {
            flat.push_back(v[i]);
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    }
    int view = bin.addView(flat.data(), flat.size() * sizeof(float), target);
    nlohmann::json accessor{
        {"bufferView", view}, {"componentType", FLOAT}, {"count", values.size()}, {"type", type}};
    if (withBounds) {
        accessor["min"] = components(lo, n);
        accessor["max"] = components(hi, n);
    }
    accessors.push_back(std::move(accessor));
    return static_cast<int>(accessors.size()) - 1;
}

int addIndexAccessor(BinaryBuilder& bin, nlohmann::json& accessors, const std::vector<std::uint32_t>& indices,
                     std::size_t vertexCount) {
    nlohmann::json accessor{{"count", indices.size()}, {"type", "SCALAR"}};
    if (vertexCount <= 65535) {
        std::vector<std::uint16_t> small(indices.begin(), indices.end());
        accessor["bufferView"] = bin.addView(small.data(), small.size() * 2, ELEMENT_ARRAY_BUFFER);
        accessor["componentType"] = UNSIGNED_SHORT;
    } else {
        accessor["bufferView"] = bin.addView(indices.data(), indices.size() * 4, ELEMENT_ARRAY_BUFFER);
        accessor["componentType"] = UNSIGNED_INT;
    }
    accessors.push_back(std::move(accessor));
    return static_cast<int>(accessors.size()) - 1;
}

const char* alphaModeName(AlphaMode mode) {
    switch (mode) {
    case AlphaMode::Blend:
        return "BLEND";
    case AlphaMode::Mask:
        return "MASK";
    case AlphaMode::Opaque:
        break;
    }
    return "OPAQUE";
}

const char* pathName(AnimatedPath path) {
    switch (path) {
    case AnimatedPath::Translation:
        return "translation";
    case AnimatedPath::Scale:
        return "scale";
    case AnimatedPath::Rotation:
        break;
    }
    return "rotation";
}

} // namespace

nlohmann::json GlbWriter::document(const AssetModel& model, const std::string& generator,
                                   std::vector<std::uint8_t>& binary) {
    nlohmann::json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", generator}};
    nlohmann::json views = nlohmann::json::array();
    nlohmann::json accessors = nlohmann::json::array();
    BinaryBuilder bin(binary, views);

    nlohmann::json meshes = nlohmann::json::array();
    for (const MeshDef& mesh : model.meshes) {
        const MeshGeometry& g = mesh.geometry;
        nlohmann::json attributes;
        attributes["POSITION"] = addFloatAccessor(bin, accessors, g.positions, 3, "VEC3", ARRAY_BUFFER, true);
        if (!g.normals.empty()) {
            attributes["NORMAL"] =
                addFloatAccessor(bin, accessors, g.normals, 3, "VEC3", ARRAY_BUFFER, false);
        }
        if (!g.uvs.empty()) {
            attributes["TEXCOORD_0"] =
                addFloatAccessor(bin, accessors, g.uvs, 2, "VEC2", ARRAY_BUFFER, false);
        }
        nlohmann::json primitive{{"attributes", attributes}, {"mode", 4}};
        primitive["indices"] = addIndexAccessor(bin, accessors, g.indices, g.positions.size());
        if (mesh.material >= 0) {
            primitive["material"] = mesh.material;
        }
        meshes.push_back({{"name", mesh.name}, {"primitives", nlohmann::json::array({primitive})}});
    }

    nlohmann::json images = nlohmann::json::array();
    nlohmann::json textures = nlohmann::json::array();
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        const ImageDef& image = model.images[i];
        int view = bin.addView(image.png.data(), image.png.size(), 0);
        images.push_back({{"name", image.name}, {"bufferView", view}, {"mimeType", "image/png"}});
        textures.push_back({{"sampler", 0}, {"source", i}, {"name", image.name}});
    }

    nlohmann::json materials = nlohmann::json::array();
    for (const MaterialDef& m : model.materials) {
        nlohmann::json pbr{{"baseColorFactor", components(m.baseColor, 4)},
                           {"metallicFactor", m.metallic},
                           {"roughnessFactor", m.roughness}};
        if (m.baseColorTexture >= 0) {
            pbr["baseColorTexture"] = {{"index", m.baseColorTexture}};
        }
        nlohmann::json material{
            {"name", m.name}, {"pbrMetallicRoughness", pbr}, {"alphaMode", alphaModeName(m.alphaMode)}};
        if (m.doubleSided) {
            material["doubleSided"] = true;
        }
        if (!m.shader.empty()) {
            material["extras"] = {{"shader", m.shader}};
        }
        materials.push_back(std::move(material));
    }

    nlohmann::json nodes = nlohmann::json::array();
    for (const NodeDef& n : model.nodes) {
        nlohmann::json node{{"name", n.name}};
        if (n.translation != glm::vec3{0.0f}) {
            node["translation"] = toJson(n.translation);
        }
        const glm::quat q = glm::normalize(n.rotation);
        if (q != glm::quat{1.0f, 0.0f, 0.0f, 0.0f}) {
            node["rotation"] = nlohmann::json::array({q.x, q.y, q.z, q.w});
        }
        if (n.scale != glm::vec3{1.0f}) {
            node["scale"] = toJson(n.scale);
        }
        if (n.mesh >= 0) {
            node["mesh"] = n.mesh;
        }
        if (!n.children.empty()) {
            node["children"] = n.children;
        }
        // The app leaves scenery out of its framing through a component of its own.
        nlohmann::json components = n.components;
        if (n.scenery) {
            components.push_back({{"type", "Scenery"}});
        }
        if (!components.empty()) {
            node["extras"] = {{"components", components}};
        }
        nodes.push_back(std::move(node));
    }

    nlohmann::json animations = nlohmann::json::array();
    for (const AnimationDef& clip : model.animations) {
        nlohmann::json channels = nlohmann::json::array();
        nlohmann::json samplers = nlohmann::json::array();
        for (const AnimationChannel& channel : clip.channels) {
            std::vector<glm::vec1> times;
            for (float t : channel.times) {
                times.emplace_back(t);
            }
            int input = addFloatAccessor(bin, accessors, times, 1, "SCALAR", 0, true);
            int output = 0;
            if (channel.path == AnimatedPath::Rotation) {
                std::vector<glm::vec4> values;
                for (const glm::vec4& v : channel.values) {
                    values.push_back(glm::normalize(v));
                }
                output = addFloatAccessor(bin, accessors, values, 4, "VEC4", 0, false);
            } else {
                std::vector<glm::vec3> values;
                for (const glm::vec4& v : channel.values) {
                    values.emplace_back(v);
                }
                output = addFloatAccessor(bin, accessors, values, 3, "VEC3", 0, false);
            }
            samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
            channels.push_back({{"sampler", samplers.size() - 1},
                                {"target", {{"node", channel.node}, {"path", pathName(channel.path)}}}});
        }
        animations.push_back({{"name", clip.name}, {"channels", channels}, {"samplers", samplers}});
    }

    while (binary.size() % 4 != 0) {
        binary.push_back(0);
    }
    doc["scene"] = 0;
    doc["scenes"] = nlohmann::json::array({{{"nodes", model.roots}}});
    doc["nodes"] = nodes;
    if (!meshes.empty()) {
        doc["meshes"] = meshes;
    }
    if (!materials.empty()) {
        doc["materials"] = materials;
    }
    if (!images.empty()) {
        doc["images"] = images;
        doc["textures"] = textures;
        // Linear filtering with mipmaps, repeating so that a scrolling texture offset wraps.
        doc["samplers"] = nlohmann::json::array(
            {{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}});
    }
    if (!animations.empty()) {
        doc["animations"] = animations;
    }
    if (!accessors.empty()) {
        doc["accessors"] = accessors;
        doc["bufferViews"] = views;
        doc["buffers"] = nlohmann::json::array({{{"byteLength", binary.size()}}});
    }
    return doc;
}

std::vector<std::uint8_t> GlbWriter::write(const AssetModel& model, const std::string& generator) {
    std::vector<std::uint8_t> binary;
    const nlohmann::json doc = document(model, generator, binary);
    std::string json = doc.dump();
    while (json.size() % 4 != 0) {
        json.push_back(' ');
    }
    std::vector<std::uint8_t> out;
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xffu));
        }
    };
    const bool hasBinary = !binary.empty();
    const std::size_t total = 12 + 8 + json.size() + (hasBinary ? 8 + binary.size() : 0);
    put32(0x46546C67u); // "glTF"
    put32(2);
    put32(static_cast<std::uint32_t>(total));
    put32(static_cast<std::uint32_t>(json.size()));
    put32(0x4E4F534Au); // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    if (hasBinary) {
        put32(static_cast<std::uint32_t>(binary.size()));
        put32(0x004E4942u); // "BIN\0"
        out.insert(out.end(), binary.begin(), binary.end());
    }
    return out;
}

} // namespace democatalogue
