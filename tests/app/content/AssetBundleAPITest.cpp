// Sections: the loader's two paths (desktop and Android downloads, the direct path); failures and stalled
// downloads; keeping the cache small; a new load over a running one; emptying the cache.

#include "app/content/AssetBundleAPI.h"

#include "app/content/DataHandler.h"
#include "app/content/UIDownloadStall.h"
#include "engine/assets/ArchiveCache.h"
#include "tests/app/startup/StartupFixture.h"
#include "tests/engine/assets/GlbBuilder.h"

#include <atomic>
#include <chrono>
#include <httplib.h>
#include <thread>

using app::AssetBundleAPI;
using app::ModelInfo;

namespace {

using test::answer;
using test::archiveBytes;

class AssetBundleTest : public test::StartupFixture {
protected:
    AssetBundleTest() {
        // Frames of a tenth of a second keep the 14 s stall short in frames; the client needs no idle wait.
        application.setFrameTime(0.1f);
        auto httpSettings = http.settings();
        httpSettings.idleWaitSeconds = 0.001;
        http.configure(httpSettings);
        api = engine::Node::create("AssetBundleAPI")->addComponent<AssetBundleAPI>();
        data = engine::Node::create("DataHandler")->addComponent<app::DataHandler>();
        data->Initialize(); // subscribes the record store to completed loads
        mDone = api->OnAssetBundleDownloadCompleted.connect(
            [this](ModelInfo& m, int bytes, bool now, engine::ModelArchive&) {
                completed.push_back(m.assetName + ":" + std::to_string(bytes) + (now ? "" : "!"));
            });
    }

    ModelInfo record(const std::string& name, int version, const std::string& path) {
        ModelInfo m;
        m.assetName = name;
        m.sku = name + "-sku";
        m.version = version;
        m.urlPath = path.empty() ? "" : server.url(path);
        return m;
    }

    void serve(const std::string& path, const std::string& bytes) { server.route(path, answer(bytes)); }

    // Archive checking runs on worker threads, which frames do not wait for: the deadline is real time, and
    // only stops a broken test.
    bool settle() {
        // Frames are paced to real time, so that the loader's frame-counted stall timer cannot run out
        // before a busy machine has answered.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (completed.empty() && !hasFailure() && std::chrono::steady_clock::now() < deadline) {
            application.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return !completed.empty() || hasFailure();
    }
    [[nodiscard]] bool hasFailure() const {
        return std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e.find("/Response/false/") != std::string::npos;
        });
    }
    [[nodiscard]] int count(const std::string& text) const {
        return static_cast<int>(std::count(events.begin(), events.end(), text));
    }

    engine::ArchiveCache& cache() { return api->cache(); }

    app::DataHandler* data = nullptr;
    AssetBundleAPI* api = nullptr;
    std::vector<std::string> completed;

private:
    engine::ScopedConnection mDone;
};

TEST_F(AssetBundleTest, EmptyUrlFailsAtOnceWithThePathsText) {
    struct Case {
        app::OS os;
        const char* text;
    } cases[] = {{app::OS::iOS, "AssetbundleData/Response/false/Mast does not exist on server"},
                 {app::OS::Windows, "AssetbundleData/Response/false/Mast does not exist on server."},
                 {app::OS::Android, "AssetbundleData/Response/false/Mast does not exist on server."}};
    for (const auto& c : cases) {
        events.clear();
        app::DeviceInfo::Os = c.os;
        api->DownloadAssetBundle(record("Mast", 1, ""));
        application.runFrames(3);
        EXPECT_EQ(events, std::vector<std::string>{c.text});
        EXPECT_TRUE(completed.empty());
    }
    EXPECT_EQ(server.hits("/Mast.glb"), 0);
}

TEST_F(AssetBundleTest, DesktopPathDownloadsOnceThenLoadsTheCachedVersion) {
    const std::string bytes = archiveBytes("Mast");
    serve("/files/Mast_1-4_v2.glb", bytes);
    const ModelInfo m = record("Mast", 2, "/files/Mast_1-4_v2.glb");
    api->DownloadAssetBundle(m);
    ASSERT_TRUE(settle());
    EXPECT_EQ(completed, std::vector<std::string>{"Mast:" + std::to_string(bytes.size())});
    EXPECT_EQ(count("AssetbundleData/Initialize/true/"), 1);
    ASSERT_TRUE(api->ActiveAssetBundle);
    EXPECT_EQ(api->ActiveAssetBundle->assetNames(), std::vector<std::string>{"Mast"});
    EXPECT_TRUE(exists("assets/Mast.glb"));
    auto saved = ModelInfo::deserialize(engine::fs::readAll(dataDir / "modeldata" / "Mast-sku.dat").value());
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->size, static_cast<int>(bytes.size())) << "the record store keeps the byte count";

    completed.clear();
    events.clear();
    auto first = api->ActiveAssetBundle;
    server.stop(); // offline from here on
    api->DownloadAssetBundle(m);
    EXPECT_FALSE(first->loaded()) << "a new load unloads the previous archive";
    ASSERT_TRUE(settle());
    EXPECT_EQ(completed, std::vector<std::string>{"Mast:" + std::to_string(bytes.size())});
    EXPECT_EQ(count("AssetbundleData/Initialize/true/"), 0);
    EXPECT_EQ(server.hits("/files/Mast_1-4_v2.glb"), 1) << "a cached version makes no request";
}

TEST_F(AssetBundleTest, AndroidLoadsTheDownloadedFileThroughAFileUrl) {
    app::DeviceInfo::Os = app::OS::Android;
    app::DeviceInfo::Device = app::Device::Android;
    const std::string bytes = archiveBytes("Dome");
    serve("/Dome.glb", bytes);
    api->DownloadAssetBundle(record("Dome", 4, "/Dome.glb"));
    const bool settled = settle();
    app::DeviceInfo::Device = app::Device::UWP;
    ASSERT_TRUE(settled);
    EXPECT_EQ(completed, std::vector<std::string>{"Dome:" + std::to_string(bytes.size())});
    EXPECT_TRUE(cache().isCached("Dome", 4));
}

TEST_F(AssetBundleTest, FailuresCarryTheNameAndLeaveNothingLoaded) {
    auto cut = answer("");
    cut.dropAtOnce = true;
    server.route("/cut.glb", cut);
    serve("/junk.glb", std::string(3000, 'j'));
    struct Case {
        app::OS os;
        const char* path;
        const char* prefix;
    } cases[] = {{app::OS::Windows, "/cut.glb", "AssetbundleData/Response/false/Pod: Model error."},
                 {app::OS::Windows, "/junk.glb", "AssetbundleData/Response/false/Pod: "},
                 {app::OS::iOS, "/missing.glb", "AssetbundleData/Response/false/Pod: HTTP 404"}};
    for (const auto& c : cases) {
        events.clear();
        app::DeviceInfo::Os = c.os;
        api->DownloadAssetBundle(record("Pod", 1, c.path));
        ASSERT_TRUE(settle()) << c.path;
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().rfind(c.prefix, 0), 0U) << c.path << ": " << events.back();
        EXPECT_FALSE(api->ActiveAssetBundle) << c.path;
        EXPECT_TRUE(completed.empty()) << c.path;
    }
}

// The desktop path streams the answer into its archive file; an error answer leaves the file as it was.
TEST_F(AssetBundleTest, AnErrorAnswerLeavesTheDownloadedArchiveAlone) {
    writeFile("assets/Pod.glb", "the previous download");
    api->DownloadAssetBundle(record("Pod", 1, "/missing.glb"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(events.back(), "AssetbundleData/Response/false/Pod: HTTP 404 Not Found");
    EXPECT_EQ(engine::fs::readAll(dataDir / "assets" / "Pod.glb").value(), "the previous download");
    EXPECT_EQ(filesIn("assets"), std::vector<std::string>{"Pod.glb"}) << "no temporary left";
}

// The archive size limit (a setting) stops a download while it streams, and nothing of it stays.
TEST_F(AssetBundleTest, ArchiveOverTheSizeLimitIsRefusedWhileItDownloads) {
    const std::string bytes = archiveBytes("Pod") + std::string(20000, '\0');
    serve("/pod.glb", bytes);
    settings.maxArchiveBytes = 10000;
    settings.apply(cache());
    api->DownloadAssetBundle(record("Pod", 1, "/pod.glb"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(events.back().rfind("AssetbundleData/Response/false/Pod: Model error. ", 0), 0U)
        << events.back();
    EXPECT_NE(events.back().find("limit of 10000 bytes"), std::string::npos) << events.back();
    EXPECT_TRUE(filesIn("assets").empty());
    EXPECT_FALSE(cache().isCached("Pod", 1));
}

// On the desktop and Android path a download that receives nothing keeps its long time-out, but is announced
// as stalled after the same 14 s, and can be cancelled; a cancelled download changes nothing.
TEST_F(AssetBundleTest, StalledDownloadIsAnnouncedAndCanBeCancelled) {
    test::TestReply held;
    held.hold = true;
    server.route("/stall.glb", held);
    std::vector<bool> stalls;
    auto watched =
        api->OnAssetBundleDownloadStalled.connect([&](bool stalled) { stalls.push_back(stalled); });
    // The notice on the downloading indicator: shown while stalled, its cancel leaves the view.
    engine::Node* indicator = engine::Node::create("Downloading");
    engine::Node* notice = engine::Node::create("Stalled", indicator);
    auto* ui = indicator->addComponent<app::UIDownloadStall>();
    ui->stallNotice = notice;
    int backs = 0;
    ui->backToWelcome = [&backs] { ++backs; };
    application.runFrame();
    EXPECT_FALSE(notice->activeSelf());
    api->DownloadAssetBundle(record("Pod", 1, "/stall.glb"));
    const std::int64_t start = engine::Time::frameCount();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (stalls.empty() && !hasFailure() && std::chrono::steady_clock::now() < deadline) {
        application.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(stalls, std::vector<bool>{true});
    const double seconds = static_cast<double>(engine::Time::frameCount() - start) * 0.1;
    EXPECT_GE(seconds, 13.8); // a frame's slack: the watch begins with the first frame after the request
    EXPECT_LE(seconds, 15.0);
    EXPECT_TRUE(api->downloadStalled());
    EXPECT_FALSE(hasFailure()) << "the download's own time-out is 540 s";
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "the server is not responding"));
    EXPECT_TRUE(notice->activeSelf());

    ui->Cancel();
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(notice->activeSelf());
    for (int i = 0; i < 5; ++i) {
        application.runFrame();
    }
    EXPECT_FALSE(api->downloadStalled());
    EXPECT_FALSE(hasFailure());
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(http.pendingCount(), 0U);
    EXPECT_TRUE(filesIn("assets").empty());
    EXPECT_FALSE(api->CancelDownload()) << "nothing runs any more";
    server.stop();
}

TEST_F(AssetBundleTest, StalledDownloadOnTheDirectPathTimesOut) {
    app::DeviceInfo::Os = app::OS::iOS;
    test::TestReply held;
    held.hold = true;
    server.route("/stall.glb", held);
    api->DownloadAssetBundle(record("Pod", 1, "/stall.glb"));
    const std::int64_t start = engine::Time::frameCount();
    ASSERT_TRUE(settle());
    EXPECT_EQ(events.back(), "AssetbundleData/Response/false/Server connection timed out.");
    const double seconds = static_cast<double>(engine::Time::frameCount() - start) * 0.1;
    EXPECT_GE(seconds, 13.5);
    EXPECT_LE(seconds, 15.0);
    EXPECT_FALSE(cache().isCached("stall", 1));
    server.stop();
}

// Plain HTTP on the loopback address: answers every request with all but the last bytes of a body, then
// holds the connection until it stops.
class AlmostCompleteServer {
public:
    explicit AlmostCompleteServer(std::string body) : mBody(std::move(body)) {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        EXPECT_EQ(::bind(mListen, reinterpret_cast<sockaddr*>(&addr), len), 0);
        EXPECT_EQ(::listen(mListen, 4), 0);
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        mThread = std::thread([this] { serve(); });
    }
    ~AlmostCompleteServer() {
        mStopping = true;
        ::shutdown(mListen, SHUT_RDWR);
        mThread.join();
        ::close(mListen);
    }
    [[nodiscard]] std::string url() const {
        return "http://127.0.0.1:" + std::to_string(mPort) + "/almost.glb";
    }

private:
    void serve() {
        const int c = ::accept(mListen, nullptr, nullptr);
        if (c < 0) {
            return;
        }
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const auto n = ::recv(c, buf, sizeof(buf), 0);
            if (n <= 0) {
                break;
            }
            request.append(buf, static_cast<std::size_t>(n));
        }
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
            std::to_string(mBody.size()) + "\r\n\r\n";
        const std::string out = head + mBody.substr(0, mBody.size() * 99 / 100 + 1);
        std::size_t sent = 0;
        while (sent < out.size() && !mStopping) {
            const auto n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        while (!mStopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(c);
    }

    std::string mBody;
    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};

TEST_F(AssetBundleTest, StallNearTheEndOfTheDownloadTimesOutToo) {
    app::DeviceInfo::Os = app::OS::iOS;
    auto httpSettings = http.settings();
    httpSettings.allowLocalHttp = true;
    http.configure(httpSettings);
    std::string big = archiveBytes("Big");
    big.resize(big.size() + 200000, '\0'); // room for a progress value of 0.99
    AlmostCompleteServer almost(big);
    float highest = 0.0f;
    auto progress =
        api->OnAssetBundleDownloadProgress.connect([&](float p) { highest = std::max(highest, p); });
    ModelInfo m = record("Big", 1, "");
    m.urlPath = almost.url();
    api->DownloadAssetBundle(m);
    ASSERT_TRUE(settle());
    EXPECT_EQ(events.back(), "AssetbundleData/Response/false/Server connection timed out.");
    EXPECT_GE(highest, 0.98f);
    EXPECT_FALSE(cache().isCached("Big", 1));
}

TEST_F(AssetBundleTest, EachLoadClearsAtMostOneSurplusVersion) {
    const std::string bytes = archiveBytes("Dish");
    writeFile("source/Dish.glb", bytes);
    struct Case {
        std::vector<int> before;
        int loaded;
        std::vector<int> after;
    } cases[] = {{{}, 1, {1}}, {{1}, 2, {2}}, {{1, 2}, 3, {2, 3}}};
    for (const auto& c : cases) {
        if (api->ActiveAssetBundle) {
            api->ActiveAssetBundle->unload();
        }
        ASSERT_TRUE(cache().clearAll());
        for (int v : c.before) {
            auto load = cache().load((dataDir / "source/Dish.glb").string(), v);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!load->isDone() && std::chrono::steady_clock::now() < deadline) {
                application.runFrame();
            }
            ASSERT_EQ(load->error(), "");
        }
        // The desktop path: the direct path's stall timer counts frames, which tests run faster than real
        // time.
        app::DeviceInfo::Os = app::OS::Windows;
        serve("/Dish.glb", bytes);
        completed.clear();
        api->DownloadAssetBundle(record("Dish", c.loaded, "/Dish.glb"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(cache().cachedVersions("Dish"), c.after) << "loaded " << c.loaded;
    }
}

TEST_F(AssetBundleTest, ANewLoadStopsTheRunningOne) {
    app::DeviceInfo::Os = app::OS::iOS;
    auto slow = answer(archiveBytes("Slow"));
    slow.delaySeconds = 0.5;
    server.route("/slow.glb", slow);
    serve("/fast.glb", archiveBytes("Fast"));
    api->DownloadAssetBundle(record("Slow", 1, "/slow.glb"));
    application.runFrames(2);
    api->DownloadAssetBundle(record("Fast", 1, "/fast.glb"));
    ASSERT_TRUE(settle());
    application.runFrames(20);
    ASSERT_EQ(completed.size(), 1U) << ::testing::PrintToString(events);
    EXPECT_EQ(completed.front().rfind("Fast:", 0), 0U);
}

TEST_F(AssetBundleTest, EmptyCacheSucceedsOnlyAfterUnloadingTheActiveArchive) {
    app::DeviceInfo::Os = app::OS::Windows;
    serve("/Mast.glb", archiveBytes("Mast"));
    api->DownloadAssetBundle(record("Mast", 1, "/Mast.glb"));
    ASSERT_TRUE(settle());
    ModelInfo stored = record("Mast", 1, "/Mast.glb");
    stored.size = 1234;
    data->SaveModelData(stored);
    data->GetDataFromXML(false);
    ASSERT_TRUE(runUntil([this] { return !data->modelData.empty(); }));
    int cleared = 0;
    auto listen = app::EventManager::OnCacheCleared.connect([&] { ++cleared; });

    api->ClearCache();
    ASSERT_TRUE(runUntil([&] { return !api->ActiveAssetBundle && !data->assetsPath.empty(); }, 100));
    application.runFrames(2);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(cache().isCached("Mast", 1));
    EXPECT_EQ(data->modelData.front().size, 0);
    EXPECT_TRUE(std::filesystem::is_directory(dataDir / "Assetbundles"));
}

} // namespace
