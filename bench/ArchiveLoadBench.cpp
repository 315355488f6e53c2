// Cost of loading a model archive (.glb), against reading the same file's bytes: opening it (parsing,
// decoding its pictures, building meshes and materials), and opening it and building the templates of its
// assets with their components. The archives are the demo catalogue's: a stabilised tracking antenna, the
// ship-rig terminal and the below-deck unit (which carries pictures).

#include "app/scenes/SceneViewer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/store/FileSystem.h"
#include "tools/democatalogue/GlbWriter.h"
#include "tools/democatalogue/ProductCatalogue.h"
#include "tools/democatalogue/ProductModels.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fsys = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int REFERENCE_READS = 200;
const char* const SKUS[] = {"ST100KU", "FLL200", "BDU2"};

struct ArchiveRig {
    fsys::path dir = fsys::temp_directory_path() / ("showcase-bench-archive-" + std::to_string(::getpid()));
    std::vector<fsys::path> files;
    engine::Application application;
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::declared();

    ArchiveRig() {
        engine::Log::setEcho(false);
        fsys::remove_all(dir);
        fsys::create_directories(dir);
        for (const char* sku : SKUS) {
            const democatalogue::ProductSpec* product = nullptr;
            for (const auto& p : democatalogue::ProductCatalogue::products()) {
                if (p.sku == sku) {
                    product = &p;
                }
            }
            const fsys::path file = dir / (std::string(sku) + ".glb");
            if (product != nullptr) {
                const auto bytes = democatalogue::GlbWriter::write(
                    democatalogue::ProductModels::build(*product, false), "bench");
                (void)engine::fs::writeAtomic(file, std::string(bytes.begin(), bytes.end()));
            }
            files.push_back(file);
        }
    }
    ~ArchiveRig() {
        std::error_code ec;
        fsys::remove_all(dir, ec);
    }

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

    // The reference: the file's bytes into memory, as the archive loader reads them first.
    [[nodiscard]] double readSeconds(const fsys::path& file) const {
        const auto start = Clock::now();
        for (int i = 0; i < REFERENCE_READS; ++i) {
            auto bytes = engine::fs::readAll(file);
            benchmark::DoNotOptimize(bytes);
        }
        return std::chrono::duration<double>(Clock::now() - start).count() / REFERENCE_READS;
    }
};

const fsys::path& archiveOf(benchmark::State& state) {
    ArchiveRig& rig = ArchiveRig::get();
    state.SetLabel(SKUS[state.range(0)]);
    return rig.files[static_cast<std::size_t>(state.range(0))];
}

void report(benchmark::State& state, Clock::duration total, const fsys::path& file) {
    const double perLoad =
        std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
    const double read = ArchiveRig::get().readSeconds(file);
    state.counters["us_per_load"] = perLoad * 1e6;
    state.counters["us_read"] = read * 1e6;
    state.counters["ratio_to_read"] = perLoad / read;
    state.counters["file_kB"] = static_cast<double>(fsys::file_size(file)) / 1e3;
}

void ReadArchiveFile(benchmark::State& state) {
    const fsys::path& file = archiveOf(state);
    for (auto _ : state) {
        auto bytes = engine::fs::readAll(file);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_kB"] = static_cast<double>(fsys::file_size(file)) / 1e3;
}
BENCHMARK(ReadArchiveFile)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void OpenArchive(benchmark::State& state) {
    const fsys::path& file = archiveOf(state);
    Clock::duration total{};
    std::size_t meshes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto archive = engine::ModelArchive::openFile(file);
        total += Clock::now() - start;
        if (!archive) {
            state.SkipWithError(archive.error().c_str());
            return;
        }
        meshes = (*archive)->meshes().size();
        // Freeing the archive is not part of loading it.
        std::shared_ptr<engine::ModelArchive> held = std::move(*archive);
        state.PauseTiming();
        held.reset();
        state.ResumeTiming();
    }
    report(state, total, file);
    state.counters["meshes"] = static_cast<double>(meshes);
}
BENCHMARK(OpenArchive)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// What the viewer waits for before a model appears: the archive opened and its assets' templates built with
// the components of the viewer and the simulation.
void OpenArchiveAndBuildTemplates(benchmark::State& state) {
    const fsys::path& file = archiveOf(state);
    Clock::duration total{};
    std::size_t assets = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto archive = engine::ModelArchive::openFile(file);
        if (!archive) {
            state.SkipWithError(archive.error().c_str());
            return;
        }
        assets = (*archive)->loadAllAssets(ArchiveRig::get().registry).size();
        total += Clock::now() - start;
        std::shared_ptr<engine::ModelArchive> held = std::move(*archive);
        state.PauseTiming();
        held.reset();
        state.ResumeTiming();
    }
    report(state, total, file);
    state.counters["assets"] = static_cast<double>(assets);
}
BENCHMARK(OpenArchiveAndBuildTemplates)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ArchiveRig::instance().reset();
    benchmark::Shutdown();
    return 0;
}
