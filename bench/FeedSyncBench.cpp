// Cost of a catalogue sync of 10,000 products, against reading and parsing the same feed file alone: the
// ratio says how much the records (one file per product, read back and compared on a resync) add on top of
// the XML parser. The feed is the demo catalogue's, its products repeated under new SKUs.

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
#include "engine/store/XmlDocument.h"
#include "tools/democatalogue/FeedWriter.h"
#include "tools/democatalogue/ProductCatalogue.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fsys = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int PRODUCTS = 10000;
// Parses of the feed that make up the reference of each case.
constexpr int REFERENCE_PARSES = 5;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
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

// One data folder for the whole run: the feed as a server answer and as a stored file, and the record store
// in a scene of its own.
struct FeedRig {
    fsys::path dir = fsys::temp_directory_path() / ("showcase-bench-feed-" + std::to_string(::getpid()));
    fsys::path feedFile = dir / "feed.xml";
    std::string feedText;
    engine::Application application;
    engine::HttpClient& http = application.add<engine::HttpClient>();
    app::AppSettings& settings = application.add<app::AppSettings>();
    app::DataHandler* data = nullptr;
    std::unique_ptr<app::XMLReader> reader;

    FeedRig() {
        engine::Log::setEcho(false);
        fsys::remove_all(dir);
        fsys::create_directories(dir);
        engine::fs::setPersistentDataPath(dir);
        app::DeviceInfo::Os = app::OS::Windows;
        app::DeviceInfo::EditorMode = false;
        feedText = makeFeed(PRODUCTS);
        (void)engine::fs::writeAtomic(feedFile, feedText);
        application.scenes().createScene("Bench");
        data = engine::Node::create("DataHandler")->addComponent<app::DataHandler>();
        data->Initialize();
        data->savePictureData = false;
        reader = std::make_unique<app::XMLReader>(http, settings);
        application.runFrame();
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

    void clearRecords() { data->ClearModelData(); }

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

    // Reading and parsing the stored feed, which every sync does first.
    double parseSeconds() const {
        const auto start = Clock::now();
        for (int i = 0; i < REFERENCE_PARSES; ++i) {
            auto doc = engine::XmlDocument::load(feedFile);
            benchmark::DoNotOptimize(doc);
        }
        return seconds(Clock::now() - start) / REFERENCE_PARSES;
    }

    void syncStored() {
        reader->GetDataFromXMLFile(
            feedFile.string(), true, [](bool) {}, [](app::EventType, app::EventStatus, bool) {});
    }
    bool syncResponse() {
        return reader->SaveXMLFile(
            feedText, [](bool) {}, [](app::EventType, app::EventStatus, bool) {});
    }
};

void report(benchmark::State& state, double syncSeconds, double parseSeconds) {
    FeedRig& rig = FeedRig::get();
    const double perSync = syncSeconds / static_cast<double>(state.iterations());
    state.counters["ms_per_sync"] = perSync * 1e3;
    state.counters["ms_parse"] = parseSeconds * 1e3;
    state.counters["ratio_to_parse"] = perSync / parseSeconds;
    state.counters["records"] = static_cast<double>(rig.recordCount());
    state.counters["feed_MB"] = static_cast<double>(rig.feedText.size()) / 1e6;
}

// The reference on its own, so that its timing appears in the table beside the syncs.
void ParseFeedFile(benchmark::State& state) {
    FeedRig& rig = FeedRig::get();
    for (auto _ : state) {
        auto doc = engine::XmlDocument::load(rig.feedFile);
        benchmark::DoNotOptimize(doc);
    }
    state.counters["feed_MB"] = static_cast<double>(rig.feedText.size()) / 1e6;
}
BENCHMARK(ParseFeedFile)->Unit(benchmark::kMillisecond);

// A first sync from the stored feed: no record exists, all 10,000 are written.
void FirstSyncFromStoredFeed(benchmark::State& state) {
    FeedRig& rig = FeedRig::get();
    const double parse = rig.parseSeconds();
    Clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        rig.clearRecords();
        state.ResumeTiming();
        const auto start = Clock::now();
        rig.syncStored();
        total += Clock::now() - start;
    }
    report(state, seconds(total), parse);
}
BENCHMARK(FirstSyncFromStoredFeed)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sync of every later start: each record is read back, updated and found unchanged.
void ResyncUnchangedFeed(benchmark::State& state) {
    FeedRig& rig = FeedRig::get();
    rig.syncStored();
    const double parse = rig.parseSeconds();
    const auto since = fsys::file_time_type::clock::now();
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        rig.syncStored();
        total += Clock::now() - start;
    }
    report(state, seconds(total), parse);
    state.counters["records_written"] = static_cast<double>(rig.writtenSince(since));
}
BENCHMARK(ResyncUnchangedFeed)->Unit(benchmark::kMillisecond)->Iterations(3);

// The server's answer: parsed from memory, stored atomically as the new feed file, then turned into records
// (already there from the previous case).
void SyncFromServerResponse(benchmark::State& state) {
    FeedRig& rig = FeedRig::get();
    rig.syncStored();
    const double parse = rig.parseSeconds();
    const auto since = fsys::file_time_type::clock::now();
    Clock::duration total{};
    bool stored = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        stored = rig.syncResponse() && stored;
        total += Clock::now() - start;
    }
    report(state, seconds(total), parse);
    state.counters["records_written"] = static_cast<double>(rig.writtenSince(since));
    state.counters["stored"] = stored ? 1.0 : 0.0;
}
BENCHMARK(SyncFromServerResponse)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FeedRig::instance().reset();
    benchmark::Shutdown();
    return 0;
}
