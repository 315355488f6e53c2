// CPU time of one frame of the product view with a tracking antenna on a moving ship in a heavy sea, against
// the 16.7 ms budget of a 60 Hz display. The scene is the app's own viewer and simulation, the model the demo
// catalogue's ship-rig terminal placed by the model manager, tracking on and the fine aim solver holding the
// beam. The frame loop runs headless; the other cases add drawing it offscreen and reading it back, with
// and without the studio's environment map and with each way of smoothing edges.

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/scenes/SceneViewer.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/Radome.h"
#include "app/simulation/ShakerRig.h"
#include "app/simulation/SimulationScene.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/ModelManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/ik/AimSolver.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/store/FileSystem.h"
#include "engine/ui/UISystem.h"
#include "tools/democatalogue/GlbWriter.h"
#include "tools/democatalogue/ProductCatalogue.h"
#include "tools/democatalogue/ProductModels.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fsys = std::filesystem;
using engine::Node;

constexpr double FRAME_BUDGET = 1.0 / 60.0;
constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 720;

double processCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::shared_ptr<engine::ModelArchive> shipRigArchive() {
    for (const auto& p : democatalogue::ProductCatalogue::products()) {
        if (p.kind == democatalogue::ProductKind::ShipRigTerminal) {
            const auto bytes =
                democatalogue::GlbWriter::write(democatalogue::ProductModels::build(p, false), "bench");
            auto archive = engine::ModelArchive::open(std::string(bytes.begin(), bytes.end()));
            return archive ? *archive : nullptr;
        }
    }
    return nullptr;
}

engine::AppOptions options() {
    engine::AppOptions o;
    o.frameTime = static_cast<float>(FRAME_BUDGET);
    return o;
}

// The product view of the running app, as the main scene builds it, with the model shown and tracking.
struct ProductView {
    fsys::path dir = fsys::temp_directory_path() / ("showcase-bench-frame-" + std::to_string(::getpid()));
    engine::Application app{options()};
    app::AimControl* aim = nullptr;
    app::ShakerRig* rig = nullptr;
    std::string failure;

    ProductView() {
        engine::Log::setEcho(false);
        fsys::remove_all(dir);
        fsys::create_directories(dir);
        engine::fs::setPersistentDataPath(dir);
        engine::Screen::setSize(SCREEN_W, SCREEN_H);
        app.add<engine::InputSystem>();
        app.add<engine::PhysicsSystem>();
        app.add<engine::ui::UISystem>();
        app.add<engine::ComponentRegistry>(engine::ComponentRegistry::declared());

        engine::Scene* scene = app.scenes().createScene("Main");
        Node* services = scene->createRoot("Services");
        auto* loader = services->addComponent<app::AssetBundleAPI>();
        services->addComponent<app::DataHandler>();
        app::addViewerNodes(*scene);
        app::addSimulationNodes(*scene);
        app.runFrame();

        loader->ActiveAssetBundle = shipRigArchive();
        auto* models = app::ModelManager::Instance();
        if (loader->ActiveAssetBundle == nullptr || models == nullptr) {
            failure = "no ship-rig archive or no model manager";
            return;
        }
        models->InstantiateModel(app::ModelInfo{}, 0, true, *loader->ActiveAssetBundle);
        app.runFrames(2);
        aim = app::AimControl::Instance;
        rig = app::ShakerRig::Instance;
        if (aim == nullptr || rig == nullptr || aim->aimSolver == nullptr) {
            failure = "the placed model is not a tracking antenna on a ship";
            return;
        }
        // Someone is watching: without input the viewer would fall into its attract mode after a while and
        // trade tracking for the demonstration sweep.
        if (auto* input = app::InputManager::Instance()) {
            input->setIdleAllowed(false);
        }
        // Heavy sea with the ship moving, as the panel's keys 3 and M set it, tracking on, the dome open.
        rig->speed = 3.0f * 2.0f + 7.0f;
        if (!rig->active) {
            rig->SetActive(true);
        }
        aim->SetActive(true);
        if (app::Radome* dome = app::Radome::Instance) {
            dome->SetOpen(true, 1.0f, 0.0f);
        }
        for (int i = 0; i < 60 * 30 && !aim->aimSolver->enabled(); ++i) {
            app.runFrame();
        }
        // Into the steady state: the radome gone, the signal playing.
        app.runFrames(120);
    }

    ~ProductView() {
        app.scenes().unloadAll();
        std::error_code ec;
        fsys::remove_all(dir, ec);
    }
};

void report(benchmark::State& state, const ProductView& view, double cpuSeconds, double wallSeconds,
            int locked) {
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = cpuSeconds / n * 1e3;
    state.counters["wall_ms_per_frame"] = wallSeconds / n * 1e3;
    state.counters["of_frame_budget"] = cpuSeconds / n / FRAME_BUDGET;
    state.counters["fine_lock_share"] = locked / n;
    state.counters["ship_speed"] = view.rig->speed;
    state.counters["tracking"] = view.aim->active ? 1.0 : 0.0;
}

void TrackingOnHeavySeaFrame(benchmark::State& state) {
    ProductView view;
    if (!view.failure.empty()) {
        state.SkipWithError(view.failure.c_str());
        return;
    }
    int locked = 0;
    const double cpu0 = processCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view.app.runFrame();
        locked += view.aim->aimSolver->enabled() ? 1 : 0;
    }
    report(state, view, processCpuSeconds() - cpu0,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count(), locked);
}
BENCHMARK(TrackingOnHeavySeaFrame)->Unit(benchmark::kMicrosecond);

// The same frame drawn offscreen at the screen's size and read back (Mesa's software rasteriser when no GPU
// is present, so the drawing is CPU time too): with the studio's environment map or the analytic studio,
// and with multisampling or the post-process edge smoothing (which a window on a software rasteriser gets
// by default), or none.
void TrackingOnHeavySeaFrameRendered(benchmark::State& state, bool environment, engine::AntiAliasing aa) {
    ProductView view;
    if (!view.failure.empty()) {
        state.SkipWithError(view.failure.c_str());
        return;
    }
    engine::RendererOptions options;
    options.antiAliasing = aa;
    engine::Renderer renderer(nullptr, options);
    renderer.lighting.imageBased = environment;
    // The first frame builds the programs and the environment.
    if (auto first = renderer.capture(); !first) {
        state.SkipWithError(("no offscreen rendering: " + first.error()).c_str());
        return;
    }
    int locked = 0;
    const double cpu0 = processCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view.app.runFrame();
        auto image = renderer.capture();
        benchmark::DoNotOptimize(image);
        locked += view.aim->aimSolver->enabled() ? 1 : 0;
    }
    report(state, view, processCpuSeconds() - cpu0,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count(), locked);
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
}
BENCHMARK_CAPTURE(TrackingOnHeavySeaFrameRendered, environment_msaa, true, engine::AntiAliasing::Multisample)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TrackingOnHeavySeaFrameRendered, analytic_msaa, false, engine::AntiAliasing::Multisample)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TrackingOnHeavySeaFrameRendered, environment_postprocess, true,
                  engine::AntiAliasing::PostProcess)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TrackingOnHeavySeaFrameRendered, analytic_postprocess, false,
                  engine::AntiAliasing::PostProcess)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TrackingOnHeavySeaFrameRendered, environment_no_aa, true, engine::AntiAliasing::Off)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
