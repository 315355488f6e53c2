#pragma once

// Builds binary glTF files for tests: a JSON document plus a binary chunk assembled with the layout rules,
// and helpers for the common pieces (a triangle mesh, an embedded image).

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

class GlbBuilder {
public:
    nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};
    std::string bin;

    // Appends bytes to the binary chunk as a buffer view; returns its index.
    int addView(const std::string& bytes) {
        while (bin.size() % 4 != 0) {
            bin.push_back('\0');
        }
        nlohmann::json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes.size()}};
        bin += bytes;
        doc["bufferViews"].push_back(view);
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }

    template <class T> static std::string raw(const std::vector<T>& values) {
        std::string s(values.size() * sizeof(T), '\0');
        std::memcpy(s.data(), values.data(), s.size());
        return s;
    }

    int addAccessor(int view, int componentType, std::size_t count, const char* type) {
        doc["accessors"].push_back(
            {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(doc["accessors"].size()) - 1;
    }

    // One triangle (or a quad of two) with positions, normals, UVs and 16-bit indices; returns the mesh
    // index.
    int addQuadMesh(const std::string& name, int material = -1, float size = 1.0f) {
        std::vector<float> pos = {0, 0, 0, size, 0, 0, size, size, 0, 0, size, 0};
        std::vector<float> nrm = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
        std::vector<float> uv = {0, 0, 1, 0, 1, 1, 0, 1};
        std::vector<std::uint16_t> idx = {0, 1, 2, 0, 2, 3};
        const int p = addAccessor(addView(raw(pos)), 5126, 4, "VEC3");
        doc["accessors"][p]["min"] = {0, 0, 0};
        doc["accessors"][p]["max"] = {size, size, 0};
        const int n = addAccessor(addView(raw(nrm)), 5126, 4, "VEC3");
        const int t = addAccessor(addView(raw(uv)), 5126, 4, "VEC2");
        const int i = addAccessor(addView(raw(idx)), 5123, 6, "SCALAR");
        nlohmann::json prim = {{"attributes", {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}}},
                               {"indices", i}};
        if (material >= 0) {
            prim["material"] = material;
        }
        doc["meshes"].push_back({{"name", name}, {"primitives", {prim}}});
        return static_cast<int>(doc["meshes"].size()) - 1;
    }

    int addNode(nlohmann::json node) {
        doc["nodes"].push_back(std::move(node));
        return static_cast<int>(doc["nodes"].size()) - 1;
    }

    void addScene(std::vector<int> roots) { doc["scenes"].push_back({{"nodes", roots}}); }

    // The file. Buffer 0 is the binary chunk (declared when there is any binary data).
    [[nodiscard]] std::string build() {
        while (bin.size() % 4 != 0) {
            bin.push_back('\0');
        }
        if (!bin.empty() && !doc.contains("buffers")) {
            doc["buffers"] = {{{"byteLength", bin.size()}}};
        }
        return assemble(doc.dump(), bin);
    }

    static std::string assemble(std::string json, const std::string& binary) {
        while (json.size() % 4 != 0) {
            json.push_back(' ');
        }
        std::string out = "glTF";
        put(out, 2);
        put(out, 0); // length, patched below
        put(out, static_cast<std::uint32_t>(json.size()));
        put(out, 0x4E4F534A);
        out += json;
        if (!binary.empty()) {
            put(out, static_cast<std::uint32_t>(binary.size()));
            put(out, 0x004E4942);
            out += binary;
        }
        const auto length = static_cast<std::uint32_t>(out.size());
        std::memcpy(out.data() + 8, &length, 4);
        return out;
    }

private:
    static void put(std::string& s, std::uint32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        s.append(b, 4);
    }
};

// The smallest archive with one asset: a root node named root carrying a quad.
inline std::string archiveBytes(const std::string& root) {
    GlbBuilder b;
    b.addScene({b.addNode({{"name", root}, {"mesh", b.addQuadMesh("Quad")}})});
    return b.build();
}

} // namespace test
