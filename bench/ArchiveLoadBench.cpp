// Cost of opening a model archive (.glb) and building its templates, against the least work that reads the
// same meshes: tinygltf's LoadBinaryFromMemory of the same bytes and the same mesh arrays filled from its
// accessors (positions, normals, uvs, indices offset per primitive, bounds).
//
// The archive is a demo archive (the stabilised tracking antenna, with its components) whose meshes are
// repeated under more roots until it is about 5 MB, as a large product's archive would be. The app and the
// reference run alternately in the same process, several times each; the counters are the medians, of wall
// time and of this thread's processor time, and their ratios.

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/MeshData.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tools/democatalogue/GlbWriter.h"
#include "tools/democatalogue/ProductCatalogue.h"
#include "tools/democatalogue/ProductModels.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The reference's own copy of the parser, under a name of its own (the engine has its copy too).
#define tinygltf bench_tinygltf
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t TARGET_BYTES = 5U * 1000U * 1000U;
constexpr int RUNS = 9;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The tracking antenna's archive with its meshes repeated: each copy a root of its own whose parts carry
// copies of every mesh (so the data is repeated, not shared).
std::string largeArchive() {
    const democatalogue::ProductSpec* product = nullptr;
    for (const auto& p : democatalogue::ProductCatalogue::products()) {
        if (p.sku == "ST100KU") {
            product = &p;
        }
    }
    democatalogue::AssetModel model = democatalogue::ProductModels::build(*product, false);
    const std::vector<democatalogue::MeshDef> meshes = model.meshes;
    std::string bytes;
    for (int copy = 1;; ++copy) {
        const auto written = democatalogue::GlbWriter::write(model, "bench");
        bytes.assign(written.begin(), written.end());
        if (bytes.size() >= TARGET_BYTES) {
            return bytes;
        }
        const int root = model.addRoot("Copy" + std::to_string(copy));
        for (const auto& mesh : meshes) {
            model.addPart(root, mesh.name, mesh.geometry, mesh.material);
        }
    }
}

// --- the reference: the same mesh arrays, filled the plain way
// -----------------------------------------------

const unsigned char* elements(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t& stride) {
    const auto& view = m.bufferViews[a.bufferView];
    stride = a.ByteStride(view);
    return m.buffers[view.buffer].data.data() + view.byteOffset + a.byteOffset;
}

template <class V> void appendFloats(const tinygltf::Model& m, int accessor, std::vector<V>& out) {
    const auto& a = m.accessors[accessor];
    std::size_t stride = 0;
    const unsigned char* p = elements(m, a, stride);
    const std::size_t base = out.size();
    out.resize(base + a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        std::memcpy(&out[base + i], p + i * stride, sizeof(V));
    }
}

bool referenceLoad(const std::string& bytes, std::vector<engine::MeshData>& meshes) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err;
    std::string warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()), "")) {
        return false;
    }
    meshes.clear();
    meshes.reserve(model.meshes.size());
    for (const auto& src : model.meshes) {
        engine::MeshData& mesh = meshes.emplace_back();
        mesh.name = src.name;
        for (const auto& prim : src.primitives) {
            const auto base = static_cast<std::uint32_t>(mesh.positions.size());
            appendFloats(model, prim.attributes.at("POSITION"), mesh.positions);
            if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
                appendFloats(model, n->second, mesh.normals);
            }
            if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
                appendFloats(model, t->second, mesh.uvs);
            }
            const auto& a = model.accessors[prim.indices];
            std::size_t stride = 0;
            const unsigned char* p = elements(model, a, stride);
            const auto first = static_cast<std::uint32_t>(mesh.indices.size());
            mesh.indices.resize(first + a.count);
            for (std::size_t i = 0; i < a.count; ++i) {
                std::uint32_t index = 0;
                if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    std::uint16_t v = 0;
                    std::memcpy(&v, p + i * stride, 2);
                    index = v;
                } else {
                    std::memcpy(&index, p + i * stride, 4);
                }
                mesh.indices[first + i] = base + index;
            }
            mesh.subMeshes.push_back({first, static_cast<std::uint32_t>(a.count), prim.material});
        }
        mesh.recalculateBounds();
    }
    return true;
}

struct ArchiveRig {
    engine::Application application;
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::declared();
    std::string bytes = largeArchive();

    ArchiveRig() { engine::Log::setEcho(false); }

    static std::unique_ptr<ArchiveRig>& instance() {
        static std::unique_ptr<ArchiveRig> rig;
        return rig;
    }
    static ArchiveRig& get() {
        if (!instance()) {
            instance() = std::make_unique<ArchiveRig>();
        }
        return *instance();
    }
};

struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
    template <class F> void measure(F&& f) {
        const double cpuStart = threadCpuSeconds();
        const auto start = Clock::now();
        f();
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpu.push_back(threadCpuSeconds() - cpuStart);
    }
};

// What the viewer waits for before a model appears: the archive opened and its assets' templates built with
// the components of the viewer and the simulation; against the reference, alternately.
void OpenArchiveAndBuildTemplates(benchmark::State& state) {
    ArchiveRig& rig = ArchiveRig::get();
    Timing app;
    Timing reference;
    std::size_t meshes = 0;
    std::size_t referenceMeshes = 0;
    std::size_t assets = 0;
    auto runApp = [&] {
        std::shared_ptr<engine::ModelArchive> held;
        app.measure([&] {
            auto archive = engine::ModelArchive::open(rig.bytes);
            if (archive) {
                held = std::move(*archive);
                assets = held->loadAllAssets(rig.registry).size();
                meshes = held->meshes().size();
            }
        });
        // Freeing the archive is not part of loading it.
    };
    auto runReference = [&] {
        std::vector<engine::MeshData> filled;
        reference.measure([&] {
            if (referenceLoad(rig.bytes, filled)) {
                referenceMeshes = filled.size();
            }
        });
    };
    for (auto _ : state) {
        if (app.wall.size() % 2 == 0) {
            runApp();
            runReference();
        } else {
            runReference();
            runApp();
        }
        state.SetIterationTime(app.wall.back());
    }
    state.counters["ms_app"] = median(app.wall) * 1e3;
    state.counters["ms_reference"] = median(reference.wall) * 1e3;
    state.counters["ratio_to_reference"] = median(app.wall) / median(reference.wall);
    state.counters["cpu_ms_app"] = median(app.cpu) * 1e3;
    state.counters["cpu_ms_reference"] = median(reference.cpu) * 1e3;
    state.counters["cpu_ratio"] = median(app.cpu) / median(reference.cpu);
    state.counters["archive_MB"] = static_cast<double>(rig.bytes.size()) / 1e6;
    state.counters["meshes"] = static_cast<double>(meshes);
    state.counters["reference_meshes"] = static_cast<double>(referenceMeshes);
    state.counters["assets"] = static_cast<double>(assets);
}
BENCHMARK(OpenArchiveAndBuildTemplates)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(RUNS);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ArchiveRig::instance().reset();
    benchmark::Shutdown();
    return 0;
}
