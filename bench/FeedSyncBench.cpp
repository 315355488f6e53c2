// Cost of a catalogue sync of 10,000 products against the least work that gives the same result:
//
//   first sync      the app from the stored feed into an empty record folder, against a pugixml parse of the
//                   same file, the same 10,000 record files (the app's own bytes) each written to a temporary
//                   name and renamed, and one syncfs
//   unchanged sync  the app over its own records, against the parse and reading the 10,000 record files
//                   and comparing them with their bytes
//   server answer   the app storing the response as the new feed and syncing over its records, against a
//                   parse from memory, the feed written durably, and reading and comparing the records
//
// The app and its reference run alternately in the same process, several times each; the counters are the
// medians and ratio_to_reference is the app's median over the reference's. The feed is the demo catalogue's,
// its products repeated under new SKUs.

#include "app/content/DataHandler.h"
#include "app/shared/AppSettings.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/XMLReader.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/store/FileSystem.h"
#include "tools/democatalogue/FeedWriter.h"
#include "tools/democatalogue/ProductCatalogue.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fsys = std::filesystem;
using Clock = std::chrono::steady_clock;

// SHOWCASE_BENCH_PRODUCTS makes the feed smaller for a run under a profiler.
int productCount() {
    const char* text = std::getenv("SHOWCASE_BENCH_PRODUCTS");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 10000;
}

std::string makeFeed(int count) {
    const auto& demo = democatalogue::ProductCatalogue::products();
    std::vector<democatalogue::ProductSpec> products;
    products.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        democatalogue::ProductSpec p = demo[static_cast<std::size_t>(i) % demo.size()];
        const std::string n = std::to_string(i);
        p.sku += "-" + n;
        p.name += " " + n;
        p.archiveName += n;
        products.push_back(std::move(p));
    }
    democatalogue::FeedOptions options;
    options.baseUrl = "https://localhost:8443";
    options.namespaceUri = app::AppSettings{}.namespaceUri;
    return democatalogue::FeedWriter::write(products, options);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The reference's file work in plain POSIX calls.
bool writeThenRename(const fsys::path& target, const std::string& bytes) {
    const std::string temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return written && ::rename(temp.c_str(), target.c_str()) == 0;
}

bool readAndCompare(const fsys::path& file, const std::string& expected, std::string& buffer) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    buffer.resize(expected.size() + 1);
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    return n == static_cast<ssize_t>(expected.size()) && std::memcmp(buffer.data(), expected.data(), n) == 0;
}

void syncFolder(const fsys::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

void emptyFolder(const fsys::path& folder) {
    std::error_code ec;
    fsys::remove_all(folder, ec);
    fsys::create_directories(folder, ec);
}

// One data folder for the whole run: the feed as a server answer and as a stored file, the record store in a
// scene of its own, and the reference's own record folder.
struct FeedRig {
    fsys::path dir = fsys::temp_directory_path() / ("showcase-bench-feed-" + std::to_string(::getpid()));
    fsys::path feedFile = dir / "feed.xml";
    fsys::path referenceDir = dir / "reference";
    fsys::path referenceFeed = dir / "reference-feed.xml";
    std::string feedText;
    // The record files the app writes for this feed: name and bytes.
    std::vector<std::pair<std::string, std::string>> records;
    engine::Application application;
    engine::HttpClient& http = application.add<engine::HttpClient>();
    app::AppSettings& settings = application.add<app::AppSettings>();
    app::DataHandler* data = nullptr;
    std::unique_ptr<app::XMLReader> reader;

    FeedRig() {
        engine::Log::setEcho(false);
        emptyFolder(dir);
        engine::fs::setPersistentDataPath(dir);
        app::DeviceInfo::Os = app::OS::Windows;
        app::DeviceInfo::EditorMode = false;
        feedText = makeFeed(productCount());
        (void)engine::fs::writeAtomic(feedFile, feedText);
        application.scenes().createScene("Bench");
        data = engine::Node::create("DataHandler")->addComponent<app::DataHandler>();
        data->Initialize();
        data->savePictureData = false;
        reader = std::make_unique<app::XMLReader>(http, settings);
        application.runFrame();
        syncStored();
        for (const auto& file : engine::fs::listFiles(dir / app::DataHandler::modelDataFolder, "*.dat")) {
            records.emplace_back(file.filename().string(), engine::fs::readAll(file).value());
        }
        emptyFolder(referenceDir);
        for (const auto& [name, bytes] : records) {
            writeThenRename(referenceDir / name, bytes);
        }
    }
    ~FeedRig() {
        reader.reset();
        application.scenes().unloadAll();
        std::error_code ec;
        fsys::remove_all(dir, ec);
    }

    // Made on first use and dropped before main returns: the application must not outlive the run.
    static std::unique_ptr<FeedRig>& instance() {
        static std::unique_ptr<FeedRig> rig;
        return rig;
    }
    static FeedRig& get() {
        if (!instance()) {
            instance() = std::make_unique<FeedRig>();
        }
        return *instance();
    }

    [[nodiscard]] std::size_t recordCount() const {
        return engine::fs::listFiles(dir / app::DataHandler::modelDataFolder, "*.dat").size();
    }

    // Record files written (created or replaced) since the given moment.
    [[nodiscard]] std::size_t writtenSince(fsys::file_time_type since) const {
        std::size_t n = 0;
        for (const auto& file : engine::fs::listFiles(dir / app::DataHandler::modelDataFolder, "*.dat")) {
            std::error_code ec;
            n += fsys::last_write_time(file, ec) > since ? 1 : 0;
        }
        return n;
    }

    void syncStored() {
        reader->GetDataFromXMLFile(
            feedFile.string(), true, [](bool) {}, [](app::EventType, app::EventStatus, bool) {});
    }
    bool syncResponse() {
        return reader->SaveXMLFile(
            feedText, [](bool) {}, [](app::EventType, app::EventStatus, bool) {});
    }

    // The references. Each returns whether it did its work completely (a broken reference is no measure).
    bool referenceFirstSync() const {
        pugi::xml_document doc;
        if (!doc.load_file(feedFile.c_str())) {
            return false;
        }
        bool ok = true;
        for (const auto& [name, bytes] : records) {
            ok = writeThenRename(referenceDir / name, bytes) && ok;
        }
        syncFolder(referenceDir);
        return ok;
    }
    bool referenceResync() const {
        pugi::xml_document doc;
        if (!doc.load_file(feedFile.c_str())) {
            return false;
        }
        return compareRecords();
    }
    bool referenceServerAnswer() const {
        pugi::xml_document doc;
        if (!doc.load_buffer(feedText.data(), feedText.size())) {
            return false;
        }
        const std::string temp = referenceFeed.string() + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        const bool written =
            ::write(fd, feedText.data(), feedText.size()) == static_cast<ssize_t>(feedText.size()) &&
            ::fsync(fd) == 0;
        ::close(fd);
        return written && ::rename(temp.c_str(), referenceFeed.c_str()) == 0 && compareRecords();
    }
    [[nodiscard]] bool compareRecords() const {
        std::string buffer;
        bool same = true;
        for (const auto& [name, bytes] : records) {
            same = readAndCompare(referenceDir / name, bytes, buffer) && same;
        }
        return same;
    }
};
// The whole process's: a sync reads its records on threads of its own.
double processCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and processor time of one run.
struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;

    template <class F> auto measure(F&& f) {
        const double cpuStart = processCpuSeconds();
        const auto start = Clock::now();
        auto result = f();
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpu.push_back(processCpuSeconds() - cpuStart);
        return result;
    }
};

// Runs the app's sync and its reference alternately, each after its own untimed preparation, and reports
// the medians: of the wall time (what a user waits), and of the processor time (user and system), which
// other work on a shared machine disturbs less.
void compare(benchmark::State& state, const std::function<void()>& prepareApp,
             const std::function<void()>& app, const std::function<void()>& prepareReference,
             const std::function<bool()>& reference) {
    Timing appTimes;
    Timing referenceTimes;
    bool referenceOk = true;
    auto timeApp = [&] {
        prepareApp();
        appTimes.measure([&] {
            app();
            return true;
        });
    };
    auto timeReference = [&] {
        prepareReference();
        referenceOk = referenceTimes.measure(reference) && referenceOk;
    };
    for (auto _ : state) {
        // Alternating which goes first evens out what one leaves in the caches for the other.
        if (appTimes.wall.size() % 2 == 0) {
            timeApp();
            timeReference();
        } else {
            timeReference();
            timeApp();
        }
        state.SetIterationTime(appTimes.wall.back());
    }
    FeedRig& rig = FeedRig::get();
    state.counters["ms_app"] = median(appTimes.wall) * 1e3;
    state.counters["ms_reference"] = median(referenceTimes.wall) * 1e3;
    state.counters["ratio_to_reference"] = median(appTimes.wall) / median(referenceTimes.wall);
    state.counters["cpu_ms_app"] = median(appTimes.cpu) * 1e3;
    state.counters["cpu_ms_reference"] = median(referenceTimes.cpu) * 1e3;
    state.counters["cpu_ratio"] = median(appTimes.cpu) / median(referenceTimes.cpu);
    state.counters["reference_ok"] = referenceOk ? 1.0 : 0.0;
    state.counters["records"] = static_cast<double>(rig.recordCount());
    state.counters["feed_MB"] = static_cast<double>(rig.feedText.size()) / 1e6;
}

constexpr int RUNS = 7;

void FirstSync(benchmark::State& state) {
    FeedRig& rig = FeedRig::get();
    compare(
        state, [&] { rig.data->ClearModelData(); }, [&] { rig.syncStored(); },
        [&] { emptyFolder(rig.referenceDir); }, [&] { return rig.referenceFirstSync(); });
}
BENCHMARK(FirstSync)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(RUNS);

void UnchangedResync(benchmark::State& state) {
    FeedRig& rig = FeedRig::get();
    rig.syncStored();
    rig.referenceFirstSync();
    const auto since = fsys::file_time_type::clock::now();
    compare(
        state, [] {}, [&] { rig.syncStored(); }, [] {}, [&] { return rig.referenceResync(); });
    state.counters["records_written"] = static_cast<double>(rig.writtenSince(since));
}
BENCHMARK(UnchangedResync)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(RUNS);

void ServerAnswer(benchmark::State& state) {
    FeedRig& rig = FeedRig::get();
    rig.syncStored();
    rig.referenceFirstSync();
    const auto since = fsys::file_time_type::clock::now();
    bool stored = true;
    compare(
        state, [] {}, [&] { stored = rig.syncResponse() && stored; }, [] {},
        [&] { return rig.referenceServerAnswer(); });
    state.counters["records_written"] = static_cast<double>(rig.writtenSince(since));
    state.counters["stored"] = stored ? 1.0 : 0.0;
}
BENCHMARK(ServerAnswer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(RUNS);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FeedRig::instance().reset();
    benchmark::Shutdown();
    return 0;
}
