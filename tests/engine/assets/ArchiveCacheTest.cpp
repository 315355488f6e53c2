#include "engine/assets/ArchiveCache.h"

#include "engine/net/HttpClient.h"
#include "engine/store/FileSystem.h"
#include "tests/engine/assets/GlbBuilder.h"
#include "tests/support/TestHttpsServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

using engine::ArchiveCache;
using engine::ArchiveLoad;

namespace {

using test::answer;
using test::archiveBytes;

class ArchiveCacheTest : public ::testing::Test {
protected:
    ArchiveCacheTest() {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "source");
        engine::HttpSettings settings;
        settings.caFile = server.caFile();
        settings.idleWaitSeconds = 0.002;
        http.configure(settings);
        cache.setHttpClient(&http);
    }
    ~ArchiveCacheTest() override { std::filesystem::remove_all(root); }

    std::string writeSource(const std::string& file, const std::string& bytes) {
        const auto path = root / "source" / file;
        EXPECT_TRUE(engine::fs::writeAtomic(path, bytes).ok());
        return path.string();
    }

    // Polls like the frame loop; the deadline only keeps a broken load from hanging the test.
    std::shared_ptr<ArchiveLoad> finish(std::shared_ptr<ArchiveLoad> load) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!load->isDone() && std::chrono::steady_clock::now() < deadline) {
            http.poll();
            cache.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(load->isDone());
        return load;
    }

    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("archive-cache-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    test::TestHttpsServer server;
    engine::HttpClient http;
    ArchiveCache cache{root / "cache"};
};

TEST(ArchiveCacheNames, NameIsTheLastPartWithoutTheArchiveExtension) {
    struct Case {
        const char* address;
        const char* name;
    } cases[] = {
        {"https://host/files/Antenna_1-4_v3.glb", "Antenna_1-4_v3"},
        {"https://host/files/Antenna.glb?sig=1/2", "Antenna"},
        {"/data/assets/Mast 60", "Mast 60"},
        {"file:///data/assets/Mast.glb", "Mast"},
        {"Radome.bin", "Radome.bin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArchiveCache::archiveName(c.address), c.name) << c.address;
    }
}

TEST_F(ArchiveCacheTest, LocalFileIsCopiedInAndThenServedFromTheCache) {
    const std::string bytes = archiveBytes("Mast");
    const std::string path = writeSource("Mast.glb", bytes);
    auto first = finish(cache.load(path, 3));
    ASSERT_EQ(first->error(), "");
    EXPECT_EQ(first->byteCount(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(first->archive()->assetNames(), std::vector<std::string>{"Mast"});
    EXPECT_FLOAT_EQ(first->progress(), 1.0f);
    EXPECT_TRUE(cache.isCached("Mast", 3));
    EXPECT_FALSE(cache.isCached("Mast", 2));

    // The address's folder no longer matters once (name, version) is cached.
    std::filesystem::remove(path);
    auto second = finish(cache.load("/nowhere/Mast", 3));
    ASSERT_EQ(second->error(), "");
    EXPECT_EQ(second->byteCount(), static_cast<std::int64_t>(bytes.size()));
    auto url = finish(cache.load(engine::fs::fileUrl(root / "gone" / "Mast.glb"), 3));
    EXPECT_EQ(url->error(), "");
}

TEST_F(ArchiveCacheTest, FailedLoadsStoreNothing) {
    struct Case {
        const char* name;
        std::string address;
    } cases[] = {
        {"missing file", (root / "source" / "Missing.glb").string()},
        {"not an archive", writeSource("Broken.glb", "certainly not a glb file")},
        {"name that is not a file name", "https://localhost/.."},
    };
    for (const auto& c : cases) {
        auto load = finish(cache.load(c.address, 1));
        EXPECT_NE(load->error(), "") << c.name;
        EXPECT_EQ(load->archive(), nullptr) << c.name;
        EXPECT_TRUE(cache.cachedVersions(ArchiveCache::archiveName(c.address)).empty()) << c.name;
    }
}

TEST_F(ArchiveCacheTest, RemoteLoadDownloadsOnceAndReportsProgress) {
    const std::string bytes = archiveBytes("Dish");
    server.route("/a/Dish.glb", answer(bytes));
    auto first = finish(cache.load(server.url("/a/Dish.glb"), 7));
    ASSERT_EQ(first->error(), "");
    EXPECT_EQ(first->byteCount(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(cache.isCached("Dish", 7));
    auto second = finish(cache.load(server.url("/a/Dish.glb"), 7));
    EXPECT_EQ(second->error(), "");
    EXPECT_EQ(server.hits("/a/Dish.glb"), 1) << "a cached version is never downloaded again";
}

// The bytes reach their place once: a download streams into the entry's folder and becomes the entry, a
// local file becomes the entry as another name of the same file.
TEST_F(ArchiveCacheTest, ArchivesBecomeEntriesWithoutASecondWrite) {
    const std::string bytes = archiveBytes("Mast");
    server.route("/Mast.glb", answer(bytes));
    ASSERT_EQ(finish(cache.load(server.url("/Mast.glb"), 1))->error(), "");
    const auto remoteEntry = root / "cache" / "Mast" / "1.glb";
    EXPECT_EQ(engine::fs::readAll(remoteEntry).value(), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(remoteEntry.parent_path()), {}), 1)
        << "nothing but the entry is left of the download";

    const std::string source = writeSource("Dome.glb", archiveBytes("Dome"));
    ASSERT_EQ(finish(cache.load(source, 2))->error(), "");
    EXPECT_TRUE(std::filesystem::equivalent(source, root / "cache" / "Dome" / "2.glb"));
}

TEST_F(ArchiveCacheTest, RemoteFailuresEndWithATextAndStoreNothing) {
    server.route("/garbage.glb", answer(std::string(5000, 'x')));
    auto dropped = answer(archiveBytes("X"));
    dropped.dropMidBody = true;
    server.route("/dropped.glb", dropped);
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {{"/missing.glb", "404"}, {"/garbage.glb", "archive"}, {"/dropped.glb", ""}};
    for (const auto& c : cases) {
        auto load = finish(cache.load(server.url(c.path), 1));
        EXPECT_NE(load->error(), "") << c.path;
        EXPECT_NE(load->error().find(c.expected), std::string::npos) << c.path << ": " << load->error();
        EXPECT_FALSE(cache.isCached(ArchiveCache::archiveName(c.path), 1)) << c.path;
    }
}

TEST_F(ArchiveCacheTest, VersionsAreListedLeastRecentlyUsedFirst) {
    const std::string path = writeSource("Pod.glb", archiveBytes("Pod"));
    for (int v : {5, 2, 9}) {
        finish(cache.load(path, v));
    }
    EXPECT_EQ(cache.cachedVersions("Pod"), (std::vector<int>{5, 2, 9}));
    finish(cache.load(path, 5));
    EXPECT_EQ(cache.cachedVersions("Pod"), (std::vector<int>{2, 9, 5}))
        << "the version loaded last comes last";

    ArchiveCache reopened(root / "cache");
    EXPECT_EQ(reopened.cachedVersions("Pod"), (std::vector<int>{2, 9, 5})) << "the order survives a restart";

    EXPECT_TRUE(cache.clear("Pod", 2));
    EXPECT_FALSE(cache.clear("Pod", 2));
    EXPECT_EQ(cache.cachedVersions("Pod"), (std::vector<int>{9, 5}));
}

// A damaged entry is removed by the load that finds it, so the next load fetches the archive again instead of
// failing for ever.
TEST_F(ArchiveCacheTest, DamagedEntryIsRemovedAndFetchedAgain) {
    const std::string source = writeSource("Mast.glb", archiveBytes("Mast"));
    ASSERT_EQ(finish(cache.load(source, 4))->error(), "");
    const auto entry = root / "cache" / "Mast" / "4.glb";
    std::filesystem::remove(entry); // the entry shares the source's file
    ASSERT_TRUE(engine::fs::writeAtomic(entry, std::string(3000, 'x')));
    auto damaged = finish(cache.load(source, 4));
    EXPECT_NE(damaged->error().find("damaged"), std::string::npos) << damaged->error();
    EXPECT_FALSE(cache.isCached("Mast", 4));
    auto again = finish(cache.load(source, 4));
    EXPECT_EQ(again->error(), "");
    ASSERT_NE(again->archive(), nullptr);
    EXPECT_EQ(again->archive()->assetNames(), std::vector<std::string>{"Mast"});
}

// After a run that was cut short (a clear half done, a download not yet an entry), the next start finds the
// index and the files agreeing, and no temporary file left.
TEST_F(ArchiveCacheTest, IndexAndFilesAgreeAfterAnInterruptedRun) {
    const std::string source = writeSource("Pod.glb", archiveBytes("Pod"));
    for (int v : {1, 2}) {
        ASSERT_EQ(finish(cache.load(source, v))->error(), "");
    }
    std::filesystem::remove(root / "cache" / "Pod" / "1.glb"); // cleared, the index not yet written
    std::filesystem::create_directories(root / "cache" / "Cone");
    std::filesystem::copy_file(source,
                               root / "cache" / "Cone" / "3.glb"); // stored, the index not yet written
    // A download of a process that is gone.
    const auto abandoned = root / "cache" / "Pod" / "5.glb.tmp-999999999-abc";
    ASSERT_TRUE(engine::fs::writeAtomic(abandoned, "part of a download"));

    ArchiveCache reopened(root / "cache");
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_EQ(reopened.cachedVersions("Pod"), std::vector<int>{2});
    EXPECT_EQ(reopened.cachedVersions("Cone"), std::vector<int>{3});
    const auto index = nlohmann::json::parse(engine::fs::readAll(root / "cache" / "index.json").value());
    EXPECT_EQ(index,
              nlohmann::json::parse(R"([{"name": "Cone", "version": 3}, {"name": "Pod", "version": 2}])"));
}

TEST_F(ArchiveCacheTest, ClearAllIsRefusedWhileAnArchiveIsLoaded) {
    auto load = finish(cache.load(writeSource("Pod.glb", archiveBytes("Pod")), 1));
    auto archive = load->archive();
    load.reset();
    EXPECT_TRUE(cache.isInUse());
    EXPECT_FALSE(cache.clearAll());
    EXPECT_TRUE(cache.isCached("Pod", 1)) << "a refused clear removes nothing";
    archive->unload();
    EXPECT_FALSE(cache.isInUse());
    EXPECT_TRUE(cache.clearAll());
    EXPECT_FALSE(cache.isCached("Pod", 1));
    EXPECT_TRUE(cache.cachedVersions("Pod").empty());
}

TEST_F(ArchiveCacheTest, ReadyCanBeDelayedByFrames) {
    cache.setReadyAfterFrames(2);
    EXPECT_FALSE(cache.ready());
    cache.poll();
    EXPECT_FALSE(cache.ready());
    cache.poll();
    EXPECT_TRUE(cache.ready());
}

TEST_F(ArchiveCacheTest, ReleasedLoadEndsAndStoresNothing) {
    auto held = answer(archiveBytes("Slow"));
    held.hold = true;
    server.route("/slow.glb", held);
    auto load = cache.load(server.url("/slow.glb"), 1);
    for (int i = 0; i < 5; ++i) {
        http.poll();
        cache.poll();
    }
    EXPECT_FALSE(load->isDone());
    load->release();
    EXPECT_TRUE(load->isDone());
    EXPECT_NE(load->error(), "");
    for (int i = 0; i < 5; ++i) {
        http.poll();
        cache.poll();
    }
    EXPECT_FALSE(cache.isCached("slow", 1));
    server.stop();
}

} // namespace
