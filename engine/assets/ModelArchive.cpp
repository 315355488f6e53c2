// Sections: GLB header check, safe accessor reads, opening (parse, images, meshes, materials), templates.

#include "engine/assets/ModelArchive.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Log.h"

#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>
#include <set>

// The parser is compiled here under a name of its own, so a tool that links this library and builds its
// own copy of tinygltf does not collide with it.
#define tinygltf showcase_tinygltf
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace engine {

namespace {
struct NodeInfo {
    std::string name;
    std::vector<int> children;
    int mesh = -1;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    std::string extras;
};
} // namespace

struct ModelArchive::Data {
    std::vector<NodeInfo> nodes;
};

namespace {

using Failure = Result<std::shared_ptr<ModelArchive>>;

std::uint32_t readU32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v; // little endian hosts only, as everywhere in this engine
}

// tinygltf trusts the chunk table more than it should; everything it relies on is checked here first.
std::string checkGlbLayout(const std::string& b) {
    if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0) {
        return "not a binary glTF archive";
    }
    if (readU32(b, 4) != 2) {
        return "unsupported glTF version";
    }
    const std::uint64_t length = readU32(b, 8);
    if (length != b.size()) {
        return "the file length does not match its header (truncated?)";
    }
    const std::uint64_t jsonLength = readU32(b, 12);
    if (readU32(b, 16) != 0x4E4F534A || jsonLength == 0 || 20 + jsonLength > length || jsonLength % 4 != 0) {
        return "broken JSON chunk";
    }
    const std::uint64_t binStart = 20 + jsonLength;
    if (binStart < length) {
        if (binStart + 8 > length) {
            return "broken binary chunk";
        }
        const std::uint64_t binLength = readU32(b, binStart);
        if (readU32(b, binStart + 4) != 0x004E4942 || binStart + 8 + binLength > length ||
            binLength % 4 != 0) {
            return "broken binary chunk";
        }
    }
    return {};
}

// File access is switched off for the parser: every external reference fails.
bool noFileExists(const std::string&, void*) {
    return false;
}
std::string noExpand(const std::string& path, void*) {
    return path;
}
bool noRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err != nullptr) {
        *err += "external file \"" + path + "\" refused: archives must embed their data\n";
    }
    return false;
}
bool noWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err != nullptr) {
        *err += "writing refused\n";
    }
    return false;
}

struct ImageSink {
    const ArchiveLimits* limits = nullptr;
    std::map<int, Image> images;
    std::int64_t totalPixels = 0;
};

bool decodeInto(ImageSink& sink, int index, std::string_view bytes, std::string& err) {
    if (sink.images.size() >= sink.limits->maxImages) {
        err += "too many images\n";
        return false;
    }
    auto decoded = ImageCodec::decode(bytes, PixelLayout::Source, sink.limits->maxImagePixels);
    if (!decoded) {
        err += fmt::format("image {}: {}\n", index, decoded.error());
        return false;
    }
    sink.totalPixels += static_cast<std::int64_t>(decoded->width) * decoded->height;
    if (sink.totalPixels > sink.limits->maxTotalImagePixels) {
        err += "the images together are over the pixel limit\n";
        return false;
    }
    sink.images[index] = std::move(decoded.value());
    return true;
}

// tinygltf hands images in buffer views over without checking the view against its buffer, so those are
// decoded after parsing (decodeViewImages); data URIs arrive here already decoded into bytes of their own.
bool decodeImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    if (image->bufferView >= 0) {
        return true;
    }
    auto* sink = static_cast<ImageSink*>(user);
    return decodeInto(*sink, index, std::string_view(reinterpret_cast<const char*>(bytes), size), *err);
}

std::string decodeViewImages(const tinygltf::Model& model, ImageSink& sink) {
    std::string err;
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        const auto& image = model.images[i];
        if (image.bufferView < 0) {
            continue;
        }
        if (static_cast<std::size_t>(image.bufferView) >= model.bufferViews.size()) {
            return "image buffer view out of range";
        }
        const auto& view = model.bufferViews[image.bufferView];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
            return "image buffer out of range";
        }
        const auto& data = model.buffers[view.buffer].data;
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
            return "image buffer view outside its buffer";
        }
        const std::string_view bytes(reinterpret_cast<const char*>(data.data()) + view.byteOffset,
                                     view.byteLength);
        if (!decodeInto(sink, static_cast<int>(i), bytes, err)) {
            return err;
        }
    }
    return {};
}

// --- accessors --------------------------------------------------------------------------------------------

int componentSize(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

float readComponent(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f = 0;
        std::memcpy(&f, p, 4);
        return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<float>(static_cast<std::int8_t>(*p));
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v = 0;
        std::memcpy(&v, p, 2);
        return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v = 0;
        std::memcpy(&v, p, 2);
        return normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f) : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v = 0;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v);
    }
    default:
        return 0.0f;
    }
}

// Where an accessor's elements are, checked against its buffer; null data on any inconsistency.
struct AccessorView {
    const unsigned char* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int components = 0;
    int componentType = 0;
    bool normalized = false;
    std::string error;
};

AccessorView viewAccessor(const tinygltf::Model& model, int index, int expectedType) {
    AccessorView v;
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        v.error = "accessor index out of range";
        return v;
    }
    const auto& acc = model.accessors[index];
    if (acc.type != expectedType) {
        v.error = "accessor of the wrong type";
        return v;
    }
    if (acc.sparse.isSparse) {
        v.error = "sparse accessors are not supported";
        return v;
    }
    const int csize = componentSize(acc.componentType);
    const int ncomp = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type));
    if (csize == 0 || ncomp <= 0) {
        v.error = "unsupported accessor component type";
        return v;
    }
    if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= model.bufferViews.size()) {
        v.error = "accessor without a valid buffer view";
        return v;
    }
    const auto& view = model.bufferViews[acc.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        v.error = "buffer view without a valid buffer";
        return v;
    }
    const auto& buffer = model.buffers[view.buffer].data;
    const std::uint64_t elementSize = static_cast<std::uint64_t>(csize) * ncomp;
    const std::uint64_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
    if (stride < elementSize || stride > 252) {
        v.error = "bad byte stride";
        return v;
    }
    const std::uint64_t viewEnd = static_cast<std::uint64_t>(view.byteOffset) + view.byteLength;
    if (view.byteOffset > buffer.size() || viewEnd > buffer.size()) {
        v.error = "buffer view outside its buffer";
        return v;
    }
    if (acc.count > 0) {
        const std::uint64_t last =
            static_cast<std::uint64_t>(acc.byteOffset) + stride * (acc.count - 1) + elementSize;
        if (acc.byteOffset > view.byteLength || last > view.byteLength) {
            v.error = "accessor outside its buffer view";
            return v;
        }
    }
    v.data = buffer.data() + view.byteOffset + acc.byteOffset;
    v.count = acc.count;
    v.stride = stride;
    v.components = ncomp;
    v.componentType = acc.componentType;
    v.normalized = acc.normalized;
    return v;
}

template <class V, int N>
std::string readFloats(const tinygltf::Model& model, int index, int type, std::vector<V>& out,
                       bool floatsOnly) {
    auto v = viewAccessor(model, index, type);
    if (v.data == nullptr) {
        return v.error;
    }
    if (floatsOnly && v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        return "accessor must hold floats";
    }
    const int csize = componentSize(v.componentType);
    out.resize(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        const unsigned char* p = v.data + i * v.stride;
        V value{0.0f};
        for (int c = 0; c < N; ++c) {
            value[c] = readComponent(p + c * csize, v.componentType, v.normalized);
            if (!std::isfinite(value[c])) {
                return "non-finite vertex data";
            }
        }
        out[i] = value;
    }
    return {};
}

std::string readIndices(const tinygltf::Model& model, int index, std::size_t vertexCount,
                        std::vector<std::uint32_t>& out) {
    auto v = viewAccessor(model, index, TINYGLTF_TYPE_SCALAR);
    if (v.data == nullptr) {
        return v.error;
    }
    if (v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        return "indices must be unsigned integers";
    }
    out.reserve(out.size() + v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        const unsigned char* p = v.data + i * v.stride;
        std::uint64_t value = 0;
        if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
            value = *p;
        } else if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t s16 = 0;
            std::memcpy(&s16, p, 2);
            value = s16;
        } else {
            std::uint32_t s32 = 0;
            std::memcpy(&s32, p, 4);
            value = s32;
        }
        if (value >= vertexCount) {
            return "index out of range";
        }
        out.push_back(static_cast<std::uint32_t>(value));
    }
    return {};
}

// --- meshes and materials ----------------------------------------------------------------------------------

std::string buildMesh(const tinygltf::Model& model, const tinygltf::Mesh& src, const ArchiveLimits& limits,
                      const std::vector<std::shared_ptr<Material>>& materials,
                      const std::shared_ptr<Material>& fallback, MeshData& mesh,
                      std::vector<std::shared_ptr<Material>>& slots, std::vector<std::string>& warnings) {
    mesh.name = src.name;
    for (const auto& prim : src.primitives) {
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
            warnings.push_back(
                fmt::format("mesh \"{}\": only triangle lists are drawn; a primitive is skipped", src.name));
            continue;
        }
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) {
            return "a primitive without positions";
        }
        std::vector<Vec3> positions;
        if (auto e = readFloats<Vec3, 3>(model, pos->second, TINYGLTF_TYPE_VEC3, positions, true);
            !e.empty()) {
            return e;
        }
        std::vector<Vec3> normals;
        if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
            if (auto e = readFloats<Vec3, 3>(model, it->second, TINYGLTF_TYPE_VEC3, normals, true);
                !e.empty()) {
                return e;
            }
            if (normals.size() != positions.size()) {
                return "normal count differs from position count";
            }
        }
        std::vector<Vec2> uvs;
        if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
            if (auto e = readFloats<Vec2, 2>(model, it->second, TINYGLTF_TYPE_VEC2, uvs, false); !e.empty()) {
                return e;
            }
            if (uvs.size() != positions.size()) {
                return "UV count differs from position count";
            }
        }
        const std::size_t base = mesh.positions.size();
        if (static_cast<std::int64_t>(base + positions.size()) > limits.maxVertices) {
            return "too many vertices";
        }
        std::vector<std::uint32_t> local;
        if (prim.indices >= 0) {
            if (auto e = readIndices(model, prim.indices, positions.size(), local); !e.empty()) {
                return e;
            }
        } else {
            local.resize(positions.size());
            for (std::size_t i = 0; i < local.size(); ++i) {
                local[i] = static_cast<std::uint32_t>(i);
            }
        }
        local.resize(local.size() - local.size() % 3);
        if (static_cast<std::int64_t>(mesh.indices.size() + local.size()) > limits.maxIndices) {
            return "too many indices";
        }
        // Vertex arrays are all-or-nothing across primitives; fill gaps so they stay parallel.
        if (!normals.empty() && mesh.normals.size() < base) {
            mesh.normals.resize(base, Vec3{0.0f, 1.0f, 0.0f});
        }
        if (!uvs.empty() && mesh.uvs.size() < base) {
            mesh.uvs.resize(base, Vec2{0.0f});
        }
        SubMesh sub;
        sub.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        sub.indexCount = static_cast<std::uint32_t>(local.size());
        sub.materialIndex = static_cast<int>(slots.size());
        for (auto i : local) {
            mesh.indices.push_back(static_cast<std::uint32_t>(base + i));
        }
        mesh.positions.insert(mesh.positions.end(), positions.begin(), positions.end());
        if (!mesh.normals.empty() || !normals.empty()) {
            if (normals.empty()) {
                normals.resize(positions.size(), Vec3{0.0f, 1.0f, 0.0f});
            }
            mesh.normals.insert(mesh.normals.end(), normals.begin(), normals.end());
        }
        if (!mesh.uvs.empty() || !uvs.empty()) {
            if (uvs.empty()) {
                uvs.resize(positions.size(), Vec2{0.0f});
            }
            mesh.uvs.insert(mesh.uvs.end(), uvs.begin(), uvs.end());
        }
        mesh.subMeshes.push_back(sub);
        const bool known = prim.material >= 0 && static_cast<std::size_t>(prim.material) < materials.size();
        slots.push_back(known ? materials[prim.material] : fallback);
    }
    mesh.recalculateBounds();
    return {};
}

std::shared_ptr<Material> buildMaterial(const tinygltf::Model& model, const tinygltf::Material& src,
                                        const std::vector<std::shared_ptr<Texture>>& textures) {
    auto m = std::make_shared<Material>(src.name.empty() ? std::string("Material") : src.name);
    const auto& pbr = src.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4) {
        m->color = Color{pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                         pbr.baseColorFactor[3]};
    }
    m->metallic = static_cast<float>(std::clamp(pbr.metallicFactor, 0.0, 1.0));
    m->smoothness = 1.0f - static_cast<float>(std::clamp(pbr.roughnessFactor, 0.0, 1.0));
    const int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && static_cast<std::size_t>(tex) < model.textures.size()) {
        const int source = model.textures[tex].source;
        if (source >= 0 && static_cast<std::size_t>(source) < textures.size()) {
            m->mainTexture = textures[source];
        }
    }
    if (src.alphaMode == "BLEND") {
        m->alphaMode = AlphaMode::Blend;
    } else if (src.alphaMode == "MASK") {
        m->alphaMode = AlphaMode::Mask;
    }
    m->alphaCutoff = static_cast<float>(src.alphaCutoff);
    m->doubleSided = src.doubleSided;
    if (src.extras.IsObject() && src.extras.Has("shader") && src.extras.Get("shader").IsString()) {
        m->shader = src.extras.Get("shader").Get<std::string>();
    }
    return m;
}

void readTransform(const tinygltf::Node& src, NodeInfo& info) {
    if (src.matrix.size() == 16) {
        Mat4 m{1.0f};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                m[c][r] = static_cast<float>(src.matrix[c * 4 + r]);
            }
        }
        Vec3 skew;
        Vec4 perspective;
        Quat rotation;
        if (glm::decompose(m, info.scale, rotation, info.position, skew, perspective)) {
            info.rotation = rotation;
        }
        return;
    }
    if (src.translation.size() == 3) {
        info.position = Vec3(src.translation[0], src.translation[1], src.translation[2]);
    }
    if (src.rotation.size() == 4) {
        // glTF stores (x, y, z, w); glm's constructor takes w first.
        Quat q(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
               static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]));
        const float len = glm::length(q);
        info.rotation = len > 1e-6f && std::isfinite(len) ? q / len : Quat{1.0f, 0.0f, 0.0f, 0.0f};
    }
    if (src.scale.size() == 3) {
        info.scale = Vec3(src.scale[0], src.scale[1], src.scale[2]);
    }
    const auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(info.position)) {
        info.position = Vec3{0.0f};
    }
    if (!finite(info.scale)) {
        info.scale = Vec3{1.0f};
    }
}

// A node graph that is not a forest (a node with two parents, a cycle) or is too deep is refused.
std::string checkHierarchy(const tinygltf::Model& model, const ArchiveLimits& limits) {
    std::vector<int> parent(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        for (int c : model.nodes[i].children) {
            if (c < 0 || static_cast<std::size_t>(c) >= model.nodes.size()) {
                return "child node index out of range";
            }
            if (parent[c] != -1 || static_cast<std::size_t>(c) == i) {
                return "a node with two parents";
            }
            parent[c] = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        int depth = 0;
        for (int p = parent[i]; p != -1; p = parent[p]) {
            if (++depth > limits.maxDepth) {
                return "node hierarchy too deep or cyclic";
            }
        }
    }
    return {};
}

} // namespace

ModelArchive::ModelArchive() : mData(std::make_unique<Data>()) {}
ModelArchive::~ModelArchive() = default;

Result<std::shared_ptr<ModelArchive>> ModelArchive::openFile(const fs::Path& path,
                                                             const ArchiveLimits& limits) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return Failure::failure("cannot read " + path.string());
    }
    if (static_cast<std::int64_t>(size) > limits.maxBytes) {
        return Failure::failure("archive over the size limit");
    }
    auto bytes = fs::readAll(path);
    if (!bytes) {
        return Failure::failure(bytes.error());
    }
    return open(std::move(bytes.value()), limits);
}

Result<std::shared_ptr<ModelArchive>> ModelArchive::open(std::string bytes, const ArchiveLimits& limits) {
    if (static_cast<std::int64_t>(bytes.size()) > limits.maxBytes) {
        return Failure::failure("archive over the size limit");
    }
    if (auto e = checkGlbLayout(bytes); !e.empty()) {
        return Failure::failure(e);
    }

    tinygltf::Model model;
    ImageSink sink;
    sink.limits = &limits;
    {
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks(tinygltf::FsCallbacks{noFileExists, noExpand, noRead, noWrite, nullptr});
        loader.SetImageLoader(decodeImage, &sink);
        loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
        std::string err;
        std::string warn;
        bool ok = false;
        try {
            ok = loader.LoadBinaryFromMemory(&model, &err, &warn,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()), "");
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!ok) {
            while (!err.empty() && err.back() == '\n') {
                err.pop_back();
            }
            return Failure::failure("not a valid archive: " +
                                    (err.empty() ? std::string("parse error") : err));
        }
    }

    if (model.nodes.size() > limits.maxNodes || model.meshes.size() > limits.maxMeshes ||
        model.materials.size() > limits.maxMaterials || model.images.size() > limits.maxImages ||
        model.accessors.size() > limits.maxAccessors) {
        return Failure::failure("archive over a count limit");
    }
    if (auto e = decodeViewImages(model, sink); !e.empty()) {
        return Failure::failure(e);
    }
    for (const auto& image : model.images) {
        if (!image.uri.empty()) {
            return Failure::failure("external image \"" + image.uri +
                                    "\" refused: archives must embed their data");
        }
    }
    if (auto e = checkHierarchy(model, limits); !e.empty()) {
        return Failure::failure(e);
    }

    std::shared_ptr<ModelArchive> archive(new ModelArchive());
    archive->mByteCount = static_cast<std::int64_t>(bytes.size());
    archive->mMaxComponentsPerNode = limits.maxComponentsPerNode;

    archive->mTextures.resize(model.images.size());
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        auto it = sink.images.find(static_cast<int>(i));
        if (it != sink.images.end()) {
            archive->mTextures[i] = std::make_shared<Texture>(
                std::move(it->second),
                model.images[i].name.empty() ? fmt::format("Image{}", i) : model.images[i].name);
        }
    }
    for (const auto& m : model.materials) {
        archive->mMaterials.push_back(buildMaterial(model, m, archive->mTextures));
    }
    auto fallback = std::make_shared<Material>("Default");
    std::size_t primitives = 0;
    for (const auto& src : model.meshes) {
        primitives += src.primitives.size();
        if (primitives > limits.maxPrimitives) {
            return Failure::failure("archive over a count limit");
        }
        auto mesh = std::make_shared<MeshData>();
        std::vector<std::shared_ptr<Material>> slots;
        if (auto e = buildMesh(model, src, limits, archive->mMaterials, fallback, *mesh, slots,
                               archive->mWarnings);
            !e.empty()) {
            return Failure::failure(fmt::format("mesh \"{}\": {}", src.name, e));
        }
        archive->mMeshes.push_back(std::move(mesh));
        archive->mMeshMaterials.push_back(std::move(slots));
    }

    auto& nodes = archive->mData->nodes;
    nodes.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const auto& src = model.nodes[i];
        auto& info = nodes[i];
        info.name = src.name.empty() ? fmt::format("Node{}", i) : src.name;
        info.children = src.children;
        if (src.mesh >= 0 && static_cast<std::size_t>(src.mesh) >= model.meshes.size()) {
            return Failure::failure("mesh index out of range");
        }
        info.mesh = src.mesh;
        readTransform(src, info);
        info.extras = src.extras_json_string;
    }

    std::set<int> seenRoots;
    for (const auto& scene : model.scenes) {
        for (int n : scene.nodes) {
            if (n < 0 || static_cast<std::size_t>(n) >= nodes.size()) {
                return Failure::failure("scene node index out of range");
            }
            if (seenRoots.insert(n).second) {
                archive->mAssetNames.push_back(nodes[n].name);
                archive->mAssetNodes.push_back(n);
            }
        }
    }
    return archive;
}

Node* ModelArchive::loadAsset(std::string_view name, const ComponentRegistry& registry) {
    if (!mLoaded) {
        return nullptr;
    }
    for (std::size_t i = 0; i < mAssetNames.size(); ++i) {
        if (mAssetNames[i] == name) {
            return build(i, registry);
        }
    }
    return nullptr;
}

std::vector<Node*> ModelArchive::loadAllAssets(const ComponentRegistry& registry) {
    std::vector<Node*> out;
    if (!mLoaded) {
        return out;
    }
    for (std::size_t i = 0; i < mAssetNames.size(); ++i) {
        out.push_back(build(i, registry));
    }
    return out;
}

Node* ModelArchive::build(std::size_t assetIndex, const ComponentRegistry& registry) {
    if (auto it = mTemplates.find(assetIndex); it != mTemplates.end()) {
        return it->second.get();
    }
    const auto& nodes = mData->nodes;
    // Parsed extras and their field readers stay alive until the references are resolved.
    std::vector<std::unique_ptr<nlohmann::json>> docs;
    std::vector<std::unique_ptr<ComponentFields>> fields;
    const std::string assetName = mAssetNames[assetIndex];

    struct Item {
        int index;
        Node* node;
    };
    auto root = Node::createDetached(nodes[mAssetNodes[assetIndex]].name);
    std::vector<Item> stack{{mAssetNodes[assetIndex], root.get()}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const auto& info = nodes[item.index];
        Node& node = *item.node;
        node.transform.setLocalPosition(info.position);
        node.transform.setLocalRotation(info.rotation);
        node.transform.setLocalScale(info.scale);
        if (info.mesh >= 0) {
            auto* renderer = node.addComponent<MeshRenderer>();
            renderer->mesh = mMeshes[info.mesh];
            renderer->setSharedMaterials(mMeshMaterials[info.mesh]);
        }
        if (!info.extras.empty()) {
            auto doc = std::make_unique<nlohmann::json>(nlohmann::json::parse(info.extras, nullptr, false));
            if (doc->is_discarded() || !doc->is_object()) {
                Log::warning(
                    fmt::format("ModelArchive: node \"{}\": extras are not a JSON object", info.name));
            } else if (auto comps = doc->find("components"); comps != doc->end()) {
                if (!comps->is_array() || comps->size() > mMaxComponentsPerNode) {
                    Log::warning(
                        fmt::format("ModelArchive: node \"{}\": \"components\" is not a list", info.name));
                } else {
                    for (const auto& entry : *comps) {
                        const auto type =
                            entry.is_object() && entry.contains("type") && entry["type"].is_string()
                                ? entry["type"].get<std::string>()
                                : std::string();
                        // "Antenna" for the root, "Antenna/Base/Arm" below it.
                        const auto where =
                            &node == root.get() ? assetName : assetName + "/" + node.pathFrom(root.get());
                        const auto context = fmt::format("{}: {}", where, type);
                        const auto* factory = registry.find(type);
                        if (factory == nullptr) {
                            Log::warning(fmt::format(
                                "ModelArchive: {}: unknown component type \"{}\" skipped", where, type));
                            continue;
                        }
                        auto reader = std::make_unique<ComponentFields>(entry, context);
                        try {
                            (*factory)(node, *reader);
                        } catch (const std::exception& e) {
                            Log::error(fmt::format("{}: {}", context, e.what()));
                            continue;
                        }
                        reader->reportUnread();
                        fields.push_back(std::move(reader));
                    }
                }
            }
            docs.push_back(std::move(doc));
        }
        // Children are pushed in reverse so they are created, and thus ordered, as listed.
        std::vector<Node*> created;
        for (int c : info.children) {
            created.push_back(node.adopt(Node::createDetached(nodes[c].name)));
        }
        for (std::size_t k = info.children.size(); k-- > 0;) {
            stack.push_back({info.children[k], created[k]});
        }
    }
    for (const auto& f : fields) {
        f->resolve(*root);
    }
    Node* out = root.get();
    mTemplates[assetIndex] = std::move(root);
    return out;
}

void ModelArchive::unload() {
    mTemplates.clear();
    mMeshes.clear();
    mMeshMaterials.clear();
    mMaterials.clear();
    mTextures.clear();
    mData->nodes.clear();
    mLoaded = false;
}

} // namespace engine
