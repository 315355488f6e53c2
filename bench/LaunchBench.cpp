// Launches of the real app, headless, against a minimal EGL program (bench/reference/minimal_egl.c) that
// makes a context, clears and reads one frame: the least any headless frame takes on this machine.
//
//   LaunchToFirstFrame     the app with a script that takes a screenshot of its first frame, offline
//   ViewCachedArchive      `--view SKU` of an archive already in the cache, offline, to the first frame that
//                          shows the model (the script waits for the model, then takes the screenshot), on a
//                          device that has shown it before (its shader cache filled by one earlier view)
//   PeakMemorySyncAndView  a fresh device that syncs the demo catalogue and views one product: the app's
//                          peak resident memory against the minimal program's peak plus the decoded picture
//                          and mesh bytes the run holds
//
// Each program is run as a child process, the app and the reference alternately; the counters are medians
// of the wall time, of the processor time of all the child's threads (which other work on a shared machine
// disturbs less) and of the peak resident size. The demo catalogue is generated and served for the run.

#include "engine/assets/ModelArchive.h"
#include "engine/core/Log.h"
#include "engine/store/FileSystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fsys = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int RUNS = 5;
constexpr const char* SKU = "ST060KU";
constexpr const char* SCREEN = "1000x700";

struct Measure {
    bool ok = false;
    double wall = 0.0;
    double cpu = 0.0;
    double peakMB = 0.0;
};

// Runs a program to its end with its output in a log file.
Measure runProgram(const std::vector<std::string>& args, const fsys::path& log) {
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Measure m;
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        m.wall = std::chrono::duration<double>(Clock::now() - start).count();
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
        m.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        m.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Series {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> peak;
    bool ok = true;
    void add(const Measure& m) {
        ok = ok && m.ok;
        wall.push_back(m.wall);
        cpu.push_back(m.cpu);
        peak.push_back(m.peakMB);
    }
};

struct LaunchRig {
    fsys::path dir = fsys::temp_directory_path() / ("showcase-bench-launch-" + std::to_string(::getpid()));
    pid_t server = -1;
    std::string port;
    std::string ca;
    bool ready = false;
    std::string problem;

    LaunchRig() {
        engine::Log::setEcho(false);
        fsys::remove_all(dir);
        fsys::create_directories(dir / "shots");
        if (!runProgram({DEMOCATALOGUE_BINARY, "generate", (dir / "catalogue").string(), "--picture-size",
                         "512", "--supersample", "1"},
                        dir / "generate.log")
                 .ok) {
            problem = "the demo catalogue could not be generated";
            return;
        }
        startServer();
        if (port.empty()) {
            problem = "the demo server did not start";
            return;
        }
        writeSettings("online.json", "reachable");
        writeSettings("offline.json", "unreachable");
        writeText("first.txt", "screenshot first.png\nquit\n");
        writeText("view.txt", "wait-log 60s Data event: ModelData Initialize\nscreenshot model.png\nquit\n");
        // A device with the catalogue and the product's archive in its cache.
        if (!app({"--settings", (dir / "online.json").string(), "--data-dir", (dir / "device").string(),
                  "--view", SKU, "--frames", "900"},
                 "prepare")
                 .ok) {
            problem = "the device could not be prepared";
            return;
        }
        // A device that has shown the product before: the software rasteriser's shader cache in the data
        // folder holds what the first frame and the view compiled, as after any earlier launch.
        const std::vector<std::string> warmRuns[] = {
            {"--script", (dir / "first.txt").string()},
            {"--view", SKU, "--script", (dir / "view.txt").string()}};
        for (const auto& run : warmRuns) {
            std::vector<std::string> args = {"--settings", (dir / "offline.json").string(), "--data-dir",
                                             (dir / "device").string()};
            args.insert(args.end(), run.begin(), run.end());
            if (!app(args, "warm").ok) {
                problem = "the device's shader cache could not be filled";
                return;
            }
        }
        ready = true;
    }
    ~LaunchRig() {
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        std::error_code ec;
        fsys::remove_all(dir, ec);
    }

    static std::unique_ptr<LaunchRig>& instance() {
        static std::unique_ptr<LaunchRig> rig;
        return rig;
    }
    static LaunchRig& get() {
        if (!instance()) {
            instance() = std::make_unique<LaunchRig>();
        }
        return *instance();
    }

    void startServer() {
        const fsys::path log = dir / "serve.log";
        server = ::fork();
        if (server == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            const std::string root = (dir / "catalogue").string();
            const std::string certs = (dir / "cert").string();
            ::execl(DEMOCATALOGUE_BINARY, DEMOCATALOGUE_BINARY, "serve", "--root", root.c_str(), "--port",
                    "0", "--cert-dir", certs.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::regex portLine("Listening on port ([0-9]+)");
        const std::regex caLine("CA file: ([^ \n]+)");
        for (int i = 0; i < 600 && port.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            auto read = engine::fs::readAll(log);
            const std::string text = read ? *read : std::string();
            std::smatch m;
            if (std::regex_search(text, m, portLine)) {
                port = m[1];
            }
            if (std::regex_search(text, m, caLine)) {
                ca = m[1];
            }
        }
    }

    void writeText(const char* name, const std::string& text) const { std::ofstream(dir / name) << text; }
    void writeSettings(const char* name, const char* reachability) const {
        const std::string base = "https://localhost:" + port;
        writeText(name, "{\"feedUrl\": \"" + base +
                            "/api/satcom/products/v1?scope=onlyProductsWithModels\"," +
                            "\"portalBaseUrl\": \"" + base + "\", \"pingUrl\": \"" + base + "/ping\"," +
                            "\"caFile\": \"" + ca + "\", \"reachability\": \"" + reachability + "\"}");
    }

    Measure app(std::vector<std::string> more, const std::string& logName) const {
        std::vector<std::string> args = {
            SHOWCASE_BINARY, "--headless", "--screen",         SCREEN,
            "--memory-mb",   "2048",       "--screenshot-dir", (dir / "shots").string()};
        args.insert(args.end(), more.begin(), more.end());
        return runProgram(args, dir / (logName + ".log"));
    }
    Measure reference() const {
        return runProgram({MINIMAL_EGL_BINARY, "1000", "700"}, dir / "reference.log");
    }

    // What the viewed product's meshes hold in memory, as the archive reader builds them.
    [[nodiscard]] double meshMB() const {
        double bytes = 0.0;
        std::error_code ec;
        for (const auto& entry : fsys::recursive_directory_iterator(dir / "device" / "ArchiveCache", ec)) {
            if (entry.path().extension() != ".glb") {
                continue;
            }
            if (auto archive = engine::ModelArchive::openFile(entry.path())) {
                for (const auto& mesh : (*archive)->meshes()) {
                    bytes += static_cast<double>(mesh->positions.size() * 12 + mesh->normals.size() * 12 +
                                                 mesh->uvs.size() * 8 + mesh->indices.size() * 4);
                }
            }
        }
        return bytes / (1024.0 * 1024.0);
    }
};

void report(benchmark::State& state, const Series& app, const Series& reference) {
    state.counters["ms_app"] = median(app.wall) * 1e3;
    state.counters["ms_reference"] = median(reference.wall) * 1e3;
    state.counters["ratio_to_reference"] = median(app.wall) / median(reference.wall);
    state.counters["cpu_ms_app"] = median(app.cpu) * 1e3;
    state.counters["cpu_ms_reference"] = median(reference.cpu) * 1e3;
    state.counters["cpu_ratio"] = median(app.cpu) / median(reference.cpu);
    state.counters["all_ok"] = app.ok && reference.ok ? 1.0 : 0.0;
}

template <class App> void alternate(benchmark::State& state, App&& runApp) {
    LaunchRig& rig = LaunchRig::get();
    if (!rig.ready) {
        state.SkipWithError(rig.problem.c_str());
        return;
    }
    Series app;
    Series reference;
    for (auto _ : state) {
        if (app.wall.size() % 2 == 0) {
            app.add(runApp(rig));
            reference.add(rig.reference());
        } else {
            reference.add(rig.reference());
            app.add(runApp(rig));
        }
        state.SetIterationTime(app.wall.back());
    }
    report(state, app, reference);
    state.counters["peak_MB_app"] = median(app.peak);
    state.counters["peak_MB_reference"] = median(reference.peak);
}

void LaunchToFirstFrame(benchmark::State& state) {
    alternate(state, [](const LaunchRig& rig) {
        return rig.app({"--settings", (rig.dir / "offline.json").string(), "--data-dir",
                        (rig.dir / "device").string(), "--script", (rig.dir / "first.txt").string()},
                       "first");
    });
}
BENCHMARK(LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(RUNS);

void ViewCachedArchive(benchmark::State& state) {
    alternate(state, [](const LaunchRig& rig) {
        return rig.app({"--settings", (rig.dir / "offline.json").string(), "--data-dir",
                        (rig.dir / "device").string(), "--view", SKU, "--script",
                        (rig.dir / "view.txt").string()},
                       "view");
    });
}
BENCHMARK(ViewCachedArchive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(RUNS);

void PeakMemorySyncAndView(benchmark::State& state) {
    LaunchRig& rig = LaunchRig::get();
    int run = 0;
    alternate(state, [&run](const LaunchRig& r) {
        const fsys::path fresh = r.dir / ("fresh-" + std::to_string(run++));
        return r.app({"--settings", (r.dir / "online.json").string(), "--data-dir", fresh.string(), "--view",
                      SKU, "--script", (r.dir / "view.txt").string()},
                     "sync-and-view");
    });
    if (!rig.ready) {
        return;
    }
    // A launch into a product view decodes no product picture (they wait on disk until a list asks for
    // them); the meshes of the viewed archive are what the run holds.
    const double held = rig.meshMB();
    const double reference = state.counters["peak_MB_reference"] + held;
    state.counters["held_mesh_MB"] = held;
    state.counters["peak_ratio"] = state.counters["peak_MB_app"] / reference;
}
BENCHMARK(PeakMemorySyncAndView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(RUNS);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    LaunchRig::instance().reset();
    benchmark::Shutdown();
    return 0;
}
