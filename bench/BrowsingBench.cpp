// The product list with 10,000 products, against the 16.7 ms budget of a 60 Hz display: a keystroke in
// the search box (the grid filtered, the drop-down refilled, one frame run), and a frame of the grid
// scrolling. The screens are the app's own, built as the main scene builds them, on a headless tablet
// screen: the CPU work of a frame without its drawing (which depends on the GPU, not on the list).
// Queries include what users paste by mistake: blanks, 10,000 characters, control characters, right-to-left
// text, emoji.

#include "app/browsing/UIProductModalView.h"
#include "app/content/DataHandler.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/assets/Texture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/store/FileSystem.h"
#include "engine/store/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fsys = std::filesystem;
constexpr double FRAME_BUDGET = 1.0 / 60.0;
constexpr int PRODUCTS = 10000;

// Names the way a catalogue has them: families, bands, models, with hyphens and accents here and there.
std::vector<app::ModelInfo> catalogue() {
    const char* families[] = {"SeaTrack", "FleetLink", "Below Deck Unit", "Radôme", "TV-Sat", "Ka-Band Pro"};
    const char* bands[] = {"Ku", "Ka", "Ku-Ka", "C", "X", "L"};
    std::vector<app::ModelInfo> records;
    for (int i = 0; i < PRODUCTS; ++i) {
        app::ModelInfo r;
        r.sku = fmt::format("P{:05}", i);
        r.assetName = fmt::format("{} {} {}", families[i % 6], 60 + (i / 6) % 200, bands[(i / 7) % 6]);
        records.push_back(std::move(r));
    }
    return records;
}

struct ProductList {
    fsys::path dir = fsys::temp_directory_path() / ("showcase-bench-browsing-" + std::to_string(::getpid()));
    engine::Application app;
    app::UIProductModalView* modal = nullptr;

    ProductList() {
        engine::Log::setEcho(false);
        fsys::remove_all(dir);
        fsys::create_directories(dir);
        engine::fs::setPersistentDataPath(dir);
        engine::Prefs::open(dir / "prefs.json");
        app::DeviceInfo::Os = app::OS::Windows;
        app::ConnectionChecker::SetConnectionStatus(true);
        engine::Screen::setSize(2048, 1536);
        engine::Screen::setDpi(264);
        app.add<engine::InputSystem>();
        app.add<engine::ui::UISystem>();
        app.scenes().registerScene(1, "Main", [](engine::Scene& scene) {
            auto* data = scene.createRoot("DataHandler")->addComponent<app::DataHandler>();
            data->placeholderTexture =
                std::make_shared<engine::Texture>(engine::Image::filled(4, 4, 3, 200, 200, 200, 255));
            data->modelData = catalogue();
            app::addScreens(scene);
        });
        app.scenes().load(1, engine::LoadMode::Single);
        app.runFrames(2);
        app::UIManager::Instance->ShowProductModalView();
        app.runFrames(40);
        modal = app.scenes().findFirst<app::UIProductModalView>();
    }

    ~ProductList() {
        app.scenes().unloadAll();
        engine::Prefs::close();
        std::error_code ec;
        fsys::remove_all(dir, ec);
    }
};

// The thread's CPU time: the frame's work, whatever else the machine runs meanwhile.
double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void report(benchmark::State& state, double cpuSeconds) {
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_ms_per_frame"] = cpuSeconds / n * 1e3;
    state.counters["of_frame_budget"] = cpuSeconds / n / FRAME_BUDGET;
}

// One keystroke: the box holds the query typed so far; the frame after it filters and redraws the list.
void SearchKeystroke(benchmark::State& state, std::vector<std::string> typed) {
    ProductList list;
    if (list.modal == nullptr) {
        state.SkipWithError("no product list");
        return;
    }
    std::size_t next = 0;
    const double cpu = threadCpuSeconds();
    for (auto _ : state) {
        list.modal->inputField->setText(typed[next]);
        list.app.runFrames(1);
        next = (next + 1) % typed.size();
    }
    report(state, threadCpuSeconds() - cpu);
    state.counters["shown"] = static_cast<double>(list.modal->results.size());
}

std::vector<std::string> prefixes(const std::string& query) {
    std::vector<std::string> out;
    for (std::size_t n = 0; n <= query.size(); ++n) {
        out.push_back(query.substr(0, n));
    }
    return out;
}

BENCHMARK_CAPTURE(SearchKeystroke, typing_seatrack_125_ku, prefixes("seatrack 125 ku"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, accents_and_joiners, prefixes("RADOME KU KA"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, pasted_10000_characters,
                  std::vector<std::string>{std::string(10000, 'a'), std::string(5000, ' ') + "ku", ""})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, controls_rtl_emoji,
                  std::vector<std::string>{"\x01\x02\t\n", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
                                           "\xF0\x9F\x9B\xB0\xEF\xB8\x8F", "   ", ""})
    ->Unit(benchmark::kMillisecond);

// A frame of the grid while it scrolls from top to bottom and back, a few rows a frame.
void GridScrollFrame(benchmark::State& state) {
    ProductList list;
    if (list.modal == nullptr) {
        state.SkipWithError("no product list");
        return;
    }
    float position = 1.0f;
    float step = -0.004f;
    const double cpu = threadCpuSeconds();
    for (auto _ : state) {
        position += step;
        if (position < 0.0f || position > 1.0f) {
            step = -step;
            position += 2.0f * step;
        }
        list.modal->scrollRect->setVerticalNormalizedPosition(position);
        list.app.runFrames(1);
    }
    report(state, threadCpuSeconds() - cpu);
    state.counters["buttons_built"] = static_cast<double>(list.modal->selectors.size());
}
BENCHMARK(GridScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
