// Sections: GLB header check, safe accessor reads, opening (parse, images, meshes, materials, animations),
// templates.

#include "engine/assets/ModelArchive.h"

#include "engine/assets/ArchiveAnimations.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Log.h"

#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>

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
// One glTF node reduced to what build() needs. children holds indices into the same node list,
// mesh is an index into the archive's meshes with a negative value for none, and extras is raw
// JSON text, parsed when build() reaches the node.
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

// Held through the unique_ptr mData. nodes keeps the order of the source's node list, because
// children, asset roots and animation channels refer to nodes by index.
struct ModelArchive::Data {
    std::vector<NodeInfo> nodes;
    ArchiveAnimations animations;
};

namespace {

using Failure = Result<std::shared_ptr<ModelArchive>>;

// memcpy is used because the offset need not be aligned for a 32-bit read. There is no bounds
// check: the caller must know that at + 4 lies within b.
std::uint32_t readU32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v; // little endian hosts only, as everywhere in this engine
}

// tinygltf trusts the chunk table more than it should; everything it relies on is checked here first.
std::string checkGlbLayout(const std::string& b) {
    // Twenty bytes are the 12-byte file header plus the 8-byte header of the first chunk, so after
    // this test the reads at offsets 4, 8, 12 and 16 stay inside the string.
    if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0) {
        return "not a binary glTF archive";
    }
    if (readU32(b, 4) != 2) {
        return "unsupported glTF version";
    }
    // Lengths are widened to 64 bits before being added. In 32 bits a JSON length of 0xFFFFFFFC
    // plus 20 would wrap to 16 and pass the comparison with the file length; in 64 bits it is far
    // too large and is refused.
    const std::uint64_t length = readU32(b, 8);
    if (length != b.size()) {
        return "the file length does not match its header (truncated?)";
    }
    const std::uint64_t jsonLength = readU32(b, 12);
    if (readU32(b, 16) != 0x4E4F534A || jsonLength == 0 || 20 + jsonLength > length || jsonLength % 4 != 0) {
        return "broken JSON chunk";
    }
    // A JSON chunk of 100 bytes puts the next chunk at 120. If the file ends there, it has no
    // binary chunk, which is allowed; otherwise the 8-byte chunk header must fit before its length
    // and type are read.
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

// Collects decoded images both during parsing and in decodeViewImages(). images is keyed by the
// image's index in the model, so the order of arrival does not matter. totalPixels runs over both
// phases, so one limit covers them together. limits is not owned and must be set before the first
// decode.
struct ImageSink {
    const ArchiveLimits* limits = nullptr;
    std::map<int, Image> images;
    std::int64_t totalPixels = 0;
};

// Both ways of loading an image end here, so the limits are applied in one place: the count before
// decoding, the size of a single image through the argument to decode(), the running total
// afterwards. On failure the reason is appended to err and the image is not stored.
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
    // One factor is widened first, so the product is computed in 64 bits: 65536 by 65536 pixels is
    // 4294967296, which a 32-bit int cannot hold.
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

// Runs after parsing and decodes the images that decodeImage() passed over. It stops at the first
// one that fails and returns its error text; an empty text means success.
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
        // The offset is tested first, so the subtraction cannot wrap. With 100 bytes of data, an
        // offset of 40 and a length of 70, the length exceeds the 60 bytes left and the view is
        // refused. Adding offset and length instead could overflow for huge values.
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

// Where an accessor's elements are, checked against its buffer; null data on any inconsistency.
struct AccessorView {
    const unsigned char* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int components = 0;
    int componentType = 0;
    bool normalized = false;
    // Empty together with null data means that an optional attribute is absent; see
    // attributeView().
    std::string error;
};

// Follows the chain from accessor to buffer view to buffer and tests each index before using it.
// expectedType fixes the number of components, so callers can copy elements of a known width. data
// is set after the last test, so a failed one leaves it null with error filled in.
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
    // A stride of 0 means tightly packed: three floats give an element size of 12 and a stride of
    // 12. An explicit stride below the element size would make elements overlap and is refused, as
    // is one above 252, the largest that glTF allows.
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
        // The end of the last element, without any padding after it. Ten elements of 12 bytes at
        // stride 16 from offset 0 end at 16 * 9 + 12 = 156, so a view of 156 bytes is enough
        // although 10 * 16 is 160.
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

// Whether every float of the range is finite: the exponent bits of each tested at once, in a loop the
// compiler vectorises, instead of a check per component.
bool allFinite(const float* values, std::size_t count) {
    std::uint32_t infOrNan = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, values + i, 4);
        // Infinity and NaN have all exponent bits set and other floats do not: 1.0f is 0x3f800000,
        // which differs from the mask. The results are ORed together instead of returning at the
        // first hit, which keeps the loop free of branches.
        infOrNan |= static_cast<std::uint32_t>((bits & 0x7f800000U) == 0x7f800000U);
    }
    return infOrNan == 0;
}

// One integer component type converted to floats for a whole accessor, with glTF's normalisation.
template <class T> void convertComponents(const AccessorView& v, int n, float* out) {
    constexpr float MAX = static_cast<float>(std::numeric_limits<T>::max());
    for (std::size_t i = 0; i < v.count; ++i) {
        const unsigned char* p = v.data + i * v.stride;
        for (int c = 0; c < n; ++c) {
            T raw{};
            std::memcpy(&raw, p + c * sizeof(T), sizeof(T));
            auto value = static_cast<float>(raw);
            // glTF normalises 8- and 16-bit components only.
            if (v.normalized && sizeof(T) < 4) {
                // Unsigned bytes map 0..255 to 0..1. Signed bytes are divided by 127, so 127 gives
                // exactly 1, while -128 gives about -1.008 and is raised to -1.
                value = std::is_signed_v<T> ? std::max(value / MAX, -1.0f) : value / MAX;
            }
            out[i * n + c] = value;
        }
    }
}

// Appends an accessor's elements to out (N floats each) and answers an error text, or "" when they are all
// there and finite. Tightly packed floats are copied in one piece.
template <class V, int N>
std::string appendFloats(const AccessorView& v, bool floatsOnly, std::vector<V>& out) {
    // out is written through a float pointer, so V must be exactly N floats without padding; a
    // mismatch fails to compile.
    static_assert(sizeof(V) == N * sizeof(float));
    if (floatsOnly && v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        return "accessor must hold floats";
    }
    // Elements already in out are kept and the new ones start at base, which lets buildMesh()
    // gather several primitives in one array. An error found after the resize leaves the added
    // part in out, so the caller must drop the result.
    const std::size_t base = out.size();
    out.resize(base + v.count);
    auto* dst = reinterpret_cast<float*>(out.data() + base);
    switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        if (v.stride == sizeof(V)) {
            std::memcpy(dst, v.data, v.count * sizeof(V));
        } else {
            for (std::size_t i = 0; i < v.count; ++i) {
                std::memcpy(dst + i * N, v.data + i * v.stride, sizeof(V));
            }
        }
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        convertComponents<std::uint8_t>(v, N, dst);
        break;
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        convertComponents<std::int8_t>(v, N, dst);
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        convertComponents<std::uint16_t>(v, N, dst);
        break;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
        convertComponents<std::int16_t>(v, N, dst);
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        convertComponents<std::uint32_t>(v, N, dst);
        break;
    default:
        return "unsupported accessor component type";
    }
    return allFinite(dst, v.count * N) ? std::string() : std::string("non-finite vertex data");
}

// An accessor's elements in place of out's (animation key times and values).
template <class V, int N>
std::string readFloats(const tinygltf::Model& model, int index, int type, std::vector<V>& out,
                       bool floatsOnly) {
    const AccessorView v = viewAccessor(model, index, type);
    if (v.data == nullptr) {
        return v.error;
    }
    out.clear();
    return appendFloats<V, N>(v, floatsOnly, out);
}

// Appends an index accessor's indices, each offset by base, and answers an error text. Every index is checked
// against the primitive's vertex count.
template <class T>
std::string appendIndices(const AccessorView& v, std::size_t vertexCount, std::uint32_t base,
                          std::vector<std::uint32_t>& out) {
    const std::size_t first = out.size();
    out.resize(first + v.count);
    std::uint32_t* dst = out.data() + first;
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i < v.count; ++i) {
        T raw{};
        std::memcpy(&raw, v.data + i * v.stride, sizeof(T));
        const auto index = static_cast<std::uint32_t>(raw);
        // The largest index is tracked and tested once after the loop, instead of branching for
        // each one. It is the index before base is added: with 24 vertices, 23 passes and 24
        // fails, so a primitive cannot reach the vertices of its neighbours in the mesh.
        largest = std::max(largest, index);
        dst[i] = base + index;
    }
    return v.count > 0 && largest >= vertexCount ? "index out of range" : "";
}

std::string appendIndices(const AccessorView& v, std::size_t vertexCount, std::uint32_t base,
                          std::vector<std::uint32_t>& out) {
    switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return appendIndices<std::uint8_t>(v, vertexCount, base, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return appendIndices<std::uint16_t>(v, vertexCount, base, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return appendIndices<std::uint32_t>(v, vertexCount, base, out);
    default:
        return "indices must be unsigned integers";
    }
}

// --- meshes and materials ----------------------------------------------------------------------------------

// The accessor of an optional attribute: no data when the primitive has none, an error text when it is
// broken.
AccessorView attributeView(const tinygltf::Model& model, const tinygltf::Primitive& prim, const char* name,
                           int type) {
    auto it = prim.attributes.find(name);
    return it == prim.attributes.end() ? AccessorView{} : viewAccessor(model, it->second, type);
}

// Each primitive's attributes go straight into the mesh's arrays, its indices offset as they are copied, and
// the bounds grow while the positions are there: one pass over each array.
std::string buildMesh(const tinygltf::Model& model, const tinygltf::Mesh& src, const ArchiveLimits& limits,
                      const std::vector<std::shared_ptr<Material>>& materials,
                      const std::shared_ptr<Material>& fallback, MeshData& mesh,
                      std::vector<std::shared_ptr<Material>>& slots, std::vector<std::string>& warnings) {
    // Adds one sub-mesh and one material slot for each primitive that is drawn. An error return
    // leaves mesh and slots partly filled, and open() then drops the whole archive.
    mesh.name = src.name;
    mesh.bounds = Bounds{};
    for (const auto& prim : src.primitives) {
        // A mode of -1 means the primitive named none, which glTF reads as triangles. A skipped
        // primitive adds no slot either, so the material indices stay without gaps.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
            warnings.push_back(
                fmt::format("mesh \"{}\": only triangle lists are drawn; a primitive is skipped", src.name));
            continue;
        }
        // Needed before attributeView(): a missing attribute comes back with an empty error text,
        // and returning that would be taken for success.
        if (prim.attributes.find("POSITION") == prim.attributes.end()) {
            return "a primitive without positions";
        }
        const AccessorView positions = attributeView(model, prim, "POSITION", TINYGLTF_TYPE_VEC3);
        if (positions.data == nullptr) {
            return positions.error;
        }
        const bool hasNormals = prim.attributes.count("NORMAL") != 0;
        const AccessorView normals = attributeView(model, prim, "NORMAL", TINYGLTF_TYPE_VEC3);
        if (hasNormals && normals.data == nullptr) {
            return normals.error;
        }
        if (hasNormals && normals.count != positions.count) {
            return "normal count differs from position count";
        }
        const bool hasUvs = prim.attributes.count("TEXCOORD_0") != 0;
        const AccessorView uvs = attributeView(model, prim, "TEXCOORD_0", TINYGLTF_TYPE_VEC2);
        if (hasUvs && uvs.data == nullptr) {
            return uvs.error;
        }
        if (hasUvs && uvs.count != positions.count) {
            return "UV count differs from position count";
        }
        const std::size_t base = mesh.positions.size();
        // Tested before the arrays grow, so an accessor count over the limit does not lead to a
        // huge allocation.
        if (static_cast<std::int64_t>(base + positions.count) > limits.maxVertices) {
            return "too many vertices";
        }
        if (auto e = appendFloats<Vec3, 3>(positions, true, mesh.positions); !e.empty()) {
            return e;
        }
        for (std::size_t i = base; i < mesh.positions.size(); ++i) {
            mesh.bounds.encapsulate(mesh.positions[i]);
        }
        // Vertex arrays are all-or-nothing across primitives; gaps are filled so that they stay parallel.
        if (hasNormals || !mesh.normals.empty()) {
            // The first resize pads the vertices of earlier primitives that had no normals. If 24
            // vertices came without normals and 10 come with them, 24 up vectors are written and
            // the 10 real ones appended. In the opposite order, the second resize gives the later
            // vertices their up vectors. If no primitive has normals, the array stays empty.
            mesh.normals.resize(base, Vec3{0.0f, 1.0f, 0.0f});
            if (!hasNormals) {
                mesh.normals.resize(base + positions.count, Vec3{0.0f, 1.0f, 0.0f});
            } else if (auto e = appendFloats<Vec3, 3>(normals, true, mesh.normals); !e.empty()) {
                return e;
            }
        }
        if (hasUvs || !mesh.uvs.empty()) {
            mesh.uvs.resize(base, Vec2{0.0f});
            if (!hasUvs) {
                mesh.uvs.resize(base + positions.count, Vec2{0.0f});
            } else if (auto e = appendFloats<Vec2, 2>(uvs, false, mesh.uvs); !e.empty()) {
                return e;
            }
        }

        SubMesh sub;
        sub.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        sub.materialIndex = static_cast<int>(slots.size());
        if (prim.indices >= 0) {
            const AccessorView indices = viewAccessor(model, prim.indices, TINYGLTF_TYPE_SCALAR);
            if (indices.data == nullptr) {
                return indices.error;
            }
            // The limit applies to whole triangles: 10 indices count as 9, the same 9 that remain
            // after the trim below.
            if (static_cast<std::int64_t>(mesh.indices.size() + indices.count - indices.count % 3) >
                limits.maxIndices) {
                return "too many indices";
            }
            if (auto e =
                    appendIndices(indices, positions.count, static_cast<std::uint32_t>(base), mesh.indices);
                !e.empty()) {
                return e;
            }
            // Whole triangles only.
            mesh.indices.resize(mesh.indices.size() - indices.count % 3);
        } else {
            // Without indices the vertices are used in order, three per triangle: 8 vertices give
            // 6 indices and the last two are not drawn.
            const std::size_t count = positions.count - positions.count % 3;
            if (static_cast<std::int64_t>(mesh.indices.size() + count) > limits.maxIndices) {
                return "too many indices";
            }
            const std::size_t first = mesh.indices.size();
            mesh.indices.resize(first + count);
            for (std::size_t i = 0; i < count; ++i) {
                mesh.indices[first + i] = static_cast<std::uint32_t>(base + i);
            }
        }
        sub.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - sub.firstIndex;
        mesh.subMeshes.push_back(sub);
        const bool known = prim.material >= 0 && static_cast<std::size_t>(prim.material) < materials.size();
        slots.push_back(known ? materials[prim.material] : fallback);
    }
    return {};
}

// Needs the textures to exist already, in the order of the model's images. Metallic and roughness
// outside 0..1 are clamped rather than refused.
std::shared_ptr<Material> buildMaterial(const tinygltf::Model& model, const tinygltf::Material& src,
                                        const std::vector<std::shared_ptr<Texture>>& textures) {
    auto m = std::make_shared<Material>(src.name.empty() ? std::string("Material") : src.name);
    const auto& pbr = src.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4) {
        m->color = Color{pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                         pbr.baseColorFactor[3]};
    }
    m->metallic = static_cast<float>(std::clamp(pbr.metallicFactor, 0.0, 1.0));
    // Smoothness is the opposite of roughness: a roughness of 0.3 gives 0.7.
    m->smoothness = 1.0f - static_cast<float>(std::clamp(pbr.roughnessFactor, 0.0, 1.0));
    // Two steps: the material names a texture, the texture names an image, and textures is indexed
    // by image. If either index is missing or out of range, mainTexture stays null.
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
    // A string under "shader" in the extras replaces the default "Standard"; a value of another
    // type is ignored.
    if (src.extras.IsObject() && src.extras.Has("shader") && src.extras.Get("shader").IsString()) {
        m->shader = src.extras.Get("shader").Get<std::string>();
    }
    return m;
}

// A full matrix wins over separate parts, which are then not looked at. Parts that are missing
// keep the identity values of NodeInfo.
void readTransform(const tinygltf::Node& src, NodeInfo& info) {
    if (src.matrix.size() == 16) {
        Mat4 m{1.0f};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // glTF stores matrices column by column, as glm does, so elements 12 to 14 land in
                // m[3], the translation.
                m[c][r] = static_cast<float>(src.matrix[c * 4 + r]);
            }
        }
        // Needed for the call to decompose(), but NodeInfo has no place for skew or perspective,
        // so those parts of a matrix are dropped.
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
        // Dividing by the length makes a unit quaternion: (0, 0, 0, 2) in glTF's order becomes (0,
        // 0, 0, 1). With a length near zero or not finite the division would give no usable
        // rotation, so the identity is taken.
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
    // Later walks rely on this check having passed: build() descends through the children without
    // marking visited nodes, and readAnimations() uses child indices without testing them.
    std::vector<int> parent(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        for (int c : model.nodes[i].children) {
            if (c < 0 || static_cast<std::size_t>(c) >= model.nodes.size()) {
                return "child node index out of range";
            }
            // A node listed twice, even by the same parent, is caught because its parent is
            // already set. The second test catches a node that lists itself.
            if (parent[c] != -1 || static_cast<std::size_t>(c) == i) {
                return "a node with two parents";
            }
            parent[c] = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        int depth = 0;
        // Walks up from each node. As a node has at most one parent, the walk either ends at a
        // root or goes round a loop, and the depth counter stops the loop as well. With maxDepth
        // 2, a node with two ancestors passes and one with three is refused.
        for (int p = parent[i]; p != -1; p = parent[p]) {
            if (++depth > limits.maxDepth) {
                return "node hierarchy too deep or cyclic";
            }
        }
    }
    return {};
}

// --- animations --------------------------------------------------------------------------------------------

// The samples of each channel, read with the same checks as the meshes' data. A channel that cannot be read
// is skipped with a warning, so the model still shows; more keys in all than the limit refuses the archive.
std::string readAnimations(const tinygltf::Model& model, const ArchiveLimits& limits,
                           const std::vector<NodeInfo>& nodes, ArchiveAnimations& out,
                           std::vector<std::string>& warnings) {
    // Turns the child lists into one parent index per node, -1 for a root, and passes it on with
    // the names. checkHierarchy() has already made sure that a child has one parent and a valid
    // index.
    std::vector<int> parents(nodes.size(), -1);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        names.push_back(nodes[i].name);
        for (int c : nodes[i].children) {
            parents[static_cast<std::size_t>(c)] = static_cast<int>(i);
        }
    }
    out.setHierarchy(std::move(parents), std::move(names));
    std::int64_t keys = 0;
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        const auto& src = model.animations[a];
        const std::string name = src.name.empty() ? fmt::format("Animation{}", a) : src.name;
        std::vector<AnimationChannelSamples> channels;
        for (std::size_t ci = 0; ci < src.channels.size(); ++ci) {
            const auto& ch = src.channels[ci];
            auto skip = [&](const std::string& why) {
                warnings.push_back(
                    fmt::format("animation \"{}\": channel {}: {}; it is skipped", name, ci, why));
            };
            if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= src.samplers.size()) {
                skip("sampler index out of range");
                continue;
            }
            const auto& sampler = src.samplers[static_cast<std::size_t>(ch.sampler)];
            AnimationChannelSamples c;
            c.node = ch.target_node;
            int type = TINYGLTF_TYPE_VEC3;
            if (ch.target_path == "rotation") {
                c.path = AnimationChannelSamples::Path::Rotation;
                type = TINYGLTF_TYPE_VEC4;
            } else if (ch.target_path == "translation") {
                c.path = AnimationChannelSamples::Path::Translation;
            } else if (ch.target_path == "scale") {
                c.path = AnimationChannelSamples::Path::Scale;
            } else {
                skip("only translation, rotation and scale are played, not \"" + ch.target_path + "\"");
                continue;
            }
            if (sampler.interpolation == "STEP") {
                c.interpolation = AnimationChannelSamples::Interpolation::Step;
            } else if (sampler.interpolation == "CUBICSPLINE") {
                c.interpolation = AnimationChannelSamples::Interpolation::CubicSpline;
            }
            std::vector<glm::vec1> times;
            if (auto e = readFloats<glm::vec1, 1>(model, sampler.input, TINYGLTF_TYPE_SCALAR, times, true);
                !e.empty()) {
                skip("key times: " + e);
                continue;
            }
            std::string e;
            if (type == TINYGLTF_TYPE_VEC4) {
                // Rotations may be stored as normalised integers, so floatsOnly is false here,
                // while translation and scale must be floats.
                e = readFloats<Vec4, 4>(model, sampler.output, type, c.values, false);
            } else {
                std::vector<Vec3> values;
                e = readFloats<Vec3, 3>(model, sampler.output, type, values, true);
                for (const Vec3& v : values) {
                    c.values.emplace_back(v, 0.0f);
                }
            }
            if (!e.empty()) {
                skip("key values: " + e);
                continue;
            }
            keys += static_cast<std::int64_t>(times.size());
            if (keys > limits.maxAnimationKeys) {
                return "archive over a count limit";
            }
            for (const glm::vec1& t : times) {
                c.times.push_back(t.x);
            }
            channels.push_back(std::move(c));
        }
        out.add(name, channels, warnings);
    }
    return {};
}

} // namespace

ModelArchive::ModelArchive() : mData(std::make_unique<Data>()) {}
// Defined here, where Data is complete, as unique_ptr needs in order to delete it.
ModelArchive::~ModelArchive() = default;

// Asks for the size before reading, so an oversized file is refused without being loaded. The
// error_code form of file_size() makes a missing file a failure result instead of an exception.
// open() repeats the size test because it can also be called directly with bytes.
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

// Builds the archive in a fixed order in which later steps lean on earlier ones. The header check
// comes before parsing, and the hierarchy check before the nodes are used. Materials need the
// textures, meshes need the materials, and animations need the node list. A failed step returns an
// error and no archive; a half-built one is freed by its shared_ptr.
Result<std::shared_ptr<ModelArchive>> ModelArchive::open(std::string bytes, const ArchiveLimits& limits) {
    if (static_cast<std::int64_t>(bytes.size()) > limits.maxBytes) {
        return Failure::failure("archive over the size limit");
    }
    if (auto e = checkGlbLayout(bytes); !e.empty()) {
        return Failure::failure(e);
    }

    tinygltf::Model model;
    // Declared outside the parser's block because decodeViewImages() and the texture loop use it
    // after the parser is gone.
    ImageSink sink;
    sink.limits = &limits;
    {
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks(tinygltf::FsCallbacks{noFileExists, noExpand, noRead, noWrite, nullptr});
        loader.SetImageLoader(decodeImage, &sink);
        // Without this, extras_json_string would stay empty and build() would find no components
        // on the nodes.
        loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
        std::string err;
        std::string warn;
        bool ok = false;
        try {
            // Narrowing the size to unsigned int loses nothing, since checkGlbLayout() has found
            // it equal to a 32-bit field of the header.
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
    // With external images compiled out, the parser accepts an image that names a file and just
    // keeps its uri, so the refusal is made here.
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

    // One entry per model image, so that image indices can be used here unchanged; an image
    // without decoded data leaves a null entry.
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
    // One material shared by the primitives without a usable one. It is not added to mMaterials,
    // so it lives on through the slots that hold it.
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
        // Tested here so that build() can index mMeshes directly. A negative index means the node
        // has no mesh.
        if (src.mesh >= 0 && static_cast<std::size_t>(src.mesh) >= model.meshes.size()) {
            return Failure::failure("mesh index out of range");
        }
        info.mesh = src.mesh;
        readTransform(src, info);
        info.extras = src.extras_json_string;
    }
    if (auto e = readAnimations(model, limits, nodes, archive->mData->animations, archive->mWarnings);
        !e.empty()) {
        return Failure::failure(e);
    }

    // A node listed by several scenes, or twice by one, becomes a single asset at the place where
    // it was first seen. mAssetNames and mAssetNodes are filled together and share an index, which
    // is also the key into mTemplates.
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

// Returns the template of the first asset with that name, or null for an unknown name or after
// unload(). If two assets share a name, the second is reached through loadAllAssets(). The archive
// keeps ownership of the node, and unload() destroys it.
Node* ModelArchive::loadAsset(std::string_view name, const ComponentRegistry& registry) {
    // unload() keeps mAssetNames but clears the node list, so without this test a name could still
    // match and build() would index an empty vector.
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

// Builds an asset's node tree on the first request and returns the stored one afterwards, so a
// different registry passed later has no effect on it. A node gets its transform, then its mesh
// renderer, then its components, then its children. References are resolved once the whole tree
// stands.
Node* ModelArchive::build(std::size_t assetIndex, const ComponentRegistry& registry) {
    if (auto it = mTemplates.find(assetIndex); it != mTemplates.end()) {
        return it->second.get();
    }
    const auto& nodes = mData->nodes;
    // Parsed extras and their field readers stay alive until the references are resolved.
    std::vector<std::unique_ptr<nlohmann::json>> docs;
    // Declared after docs, so the readers are destroyed before the JSON they read. Both vectors
    // hold unique_ptr, so growing them does not move the objects.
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
            // With exceptions off, bad JSON gives a discarded value and not a throw, so the node
            // keeps its transform and mesh and goes without components.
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
                        reader->setArchive({&mData->animations, &mMaterials}, item.index);
                        try {
                            (*factory)(node, *reader);
                        } catch (const std::exception& e) {
                            // A failing component is logged and its reader is not added to fields,
                            // so it is not resolved later; the loop goes on with the next entry.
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
        // k-- > 0 tests before it decrements, so the unsigned counter runs from the last child
        // down to 0 without wrapping, and a node without children skips the loop. The last one
        // pushed is popped first: for children A, B and C, A and its whole subtree are finished
        // before B.
        for (std::size_t k = info.children.size(); k-- > 0;) {
            stack.push_back({info.children[k], created[k]});
        }
    }
    // Runs last because a component may refer to a node that did not exist yet when its fields
    // were read, such as a child of its own node.
    for (const auto& f : fields) {
        f->resolve(*root);
    }
    Node* out = root.get();
    // Stored last, so an exception on the way leaves no half-built template. Moving the unique_ptr
    // does not change the address in out.
    mTemplates[assetIndex] = std::move(root);
    return out;
}

const ArchiveAnimations& ModelArchive::animations() const {
    return mData->animations;
}

// Templates go first, as their components may point at the animations and materials cleared after
// them. Meshes, materials and textures are held by shared_ptr, so renderers elsewhere that still
// use them keep them alive. Node pointers handed out by loadAsset() dangle afterwards.
void ModelArchive::unload() {
    mTemplates.clear();
    mData->animations = {};
    mMeshes.clear();
    mMeshMaterials.clear();
    mMaterials.clear();
    mTextures.clear();
    mData->nodes.clear();
    mLoaded = false;
}

} // namespace engine
