/*
 * Runs complete launches and checks where the product data came from, what was wiped and what was
 * announced. earlierRun plants the traces of a previous run; launch sets the reachability, adds
 * the services and steps frames until a closing event arrives. The test then compares events,
 * model list, files and the stored "firstlogin" stamp. Online launches fetch the feed from the
 * scripted server, offline ones read the stored feed or are refused on a first login. earlierRun
 * has to come before launch, because launch returns only when the start-up has settled.
 */
#include "app/startup/Main.h"

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/scenes/SceneStartup.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/assets/ImageCodec.h"
#include "engine/core/SystemInfo.h"
#include "tests/app/startup/StartupFixture.h"

#include <gtest/gtest.h>
#include <map>

using namespace app;
using test::feed;
using test::model;

namespace {

// The configured feed URL adds a query to this path; the server's routes and hit counts go by the
// path alone.
const char* FEED_PATH = "/api/satcom/products/v1";

class LaunchTest : public test::StartupFixture {
protected:
    LaunchTest() {
        ConnectionChecker::SetConnectionStatus(false);
        engine::SystemInfo::overrideSystemMemoryMb(2048); // a standard-memory device: 512-pixel pictures
        engine::Image image = engine::Image::filled(48, 48, 3, 10, 20, 30);
        std::uint32_t noise = 12345; // incompressible enough to pass the 1000-byte floor
        // The fixed seed makes the same picture in each run. Taking the top byte of each step
        // gives 48 * 48 * 3 = 6912 noisy bytes, which PNG can hardly shrink.
        for (auto& b : image.bytes) {
            noise = noise * 1664525U + 1013904223U;
            b = static_cast<std::uint8_t>(noise >> 24);
        }
        test::TestReply picture;
        picture.body = *engine::ImageCodec::encodePng(image);
        server.route("/pic/dome.png", picture);
        serveFeed({{"D-1", "Dome", model("iOS", {server.url("/pic/dome.png")})}, {"T-2", "Terminal", ""}});
        mCleared = EventManager::OnCacheCleared.connect([this] { ++cacheCleared; });
    }

    // The memory override is static and would otherwise carry over into the tests that follow.
    ~LaunchTest() override { engine::SystemInfo::overrideSystemMemoryMb(std::nullopt); }

    void serveFeed(const std::vector<test::FeedProduct>& products) {
        test::TestReply r;
        r.body = feed(products);
        server.route(FEED_PATH, r);
    }

    // Earlier runs: a version stamp, a stored feed, a record and a picture of a product the server dropped.
    void earlierRun(int stamp, bool storedFeed) {
        // A stamp of 3 is what a finished sync leaves behind, 0 stands for a first launch, and 2
        // for a run of another version.
        engine::Prefs::setInt("firstlogin", stamp);
        if (storedFeed) {
            writeFile("xmldata.xml", feed({{"OLD", "Old", ""}}));
        }
        ModelInfo old;
        old.sku = "OLD";
        old.assetName = "Old";
        writeFile("modeldata/OLD.dat", old.serialize());
        // Its existence is all that is checked later, so one byte will do.
        writeFile("pictures512x512/Old.png", "x");
    }

    void launch(bool online) {
        // Set before the services exist, so that their first look at the network already sees the
        // wanted state.
        engine::Reachability::setOverride(online ? engine::NetworkReachability::ReachableViaLocalNetwork
                                                 : engine::NetworkReachability::NotReachable);
        engine::Node::create("Archives")->addComponent<AssetBundleAPI>();
        addStartupServices(*scene);
        main = scene->findFirst<Main>();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(runUntil([this] { return settled(); }));
        // A few more frames let a surplus event arrive, which the exact comparison of the event
        // list would then catch.
        application.runFrames(3);
    }

    // Looks for an event that ends a launch. "Server/Response/true" is not one, since the data
    // event still follows it. Failures are matched by prefix because a message may come after
    // them.
    [[nodiscard]] bool settled() const {
        for (const auto& e : events) {
            if (e == "Data/Response/true/" || e.rfind("Server/Response/false", 0) == 0 ||
                e.rfind("XML/Response/false", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] std::vector<std::string> skus() const {
        std::vector<std::string> out;
        for (const auto& m : DataHandler::Instance()->modelData) {
            out.push_back(m.sku);
        }
        return out;
    }

    // Every file below the data folder with its content (the store's empty folders may be created).
    [[nodiscard]] std::map<std::string, std::string> snapshot() const {
        // Keyed by relative path, so two snapshots compare equal whatever order the directory walk
        // takes.
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dataDir)) {
            if (e.is_regular_file()) {
                files[std::filesystem::relative(e.path(), dataDir).string()] = *engine::fs::readAll(e.path());
            }
        }
        return files;
    }

    [[nodiscard]] bool warned(const std::string& text) const {
        return log.contains(engine::LogLevel::Warning, text);
    }

    Main* main = nullptr;
    int cacheCleared = 0;

private:
    engine::ScopedConnection mCleared;
};

TEST_F(LaunchTest, FirstLaunchOnlineWipesThenSyncsFromTheServer) {
    // The stamp says first launch although old files are present, which makes the wipe visible.
    earlierRun(0, true);
    launch(true);
    EXPECT_EQ(events, (std::vector<std::string>{"Server/Response/true/OK", "Data/Response/true/"}));
    EXPECT_EQ(skus(), (std::vector<std::string>{"D-1", "T-2"}));
    EXPECT_EQ(engine::Prefs::getInt("firstlogin"), 3);
    EXPECT_EQ(cacheCleared, 1);
    EXPECT_FALSE(warned("no longer exist on server")) << "the old record was wiped before the sync";
    EXPECT_FALSE(exists("pictures512x512/Old.png"));
    EXPECT_TRUE(exists("pictures512x512/Dome.png"));
    EXPECT_TRUE(exists("xmldata.xml"));
    EXPECT_TRUE(main->isFreshAppRun);
    EXPECT_TRUE(DataHandler::Instance()->CarouselActive);
}

TEST_F(LaunchTest, LaterLaunchOnlineSyncsOnTopOfTheLocalData) {
    earlierRun(3, true);
    launch(true);
    EXPECT_EQ(events, (std::vector<std::string>{"Server/Response/true/OK", "Data/Response/true/"}));
    EXPECT_EQ(skus(), (std::vector<std::string>{"D-1", "T-2"}));
    // OLD has a record but is not in the served feed, so the sync itself removes the record; its
    // picture is left alone.
    EXPECT_TRUE(warned("Model (sku): OLD no longer exist on server. Local data deleted"));
    EXPECT_TRUE(exists("pictures512x512/Old.png")) << "nothing is wiped on a server sync";
    EXPECT_EQ(cacheCleared, 0);
    EXPECT_FALSE(main->isFreshAppRun);
}

TEST_F(LaunchTest, CleanSyncWhenTheStoredFeedIsGoneOrTheVersionChanged) {
    struct Case {
        int stamp;
        bool storedFeed;
    };
    // Either condition alone forces the wipe: a current stamp without a feed, or an older stamp
    // with one. The case without a feed has to run first, because its sync stores an xmldata.xml
    // that a later case would find.
    for (const Case& c : {Case{3, false}, Case{2, true}}) {
        SCOPED_TRACE("stamp " + std::to_string(c.stamp));
        earlierRun(c.stamp, c.storedFeed);
        launch(true);
        EXPECT_FALSE(exists("pictures512x512/Old.png"));
        EXPECT_FALSE(warned("no longer exist on server"));
        EXPECT_EQ(cacheCleared, 1);
        EXPECT_EQ(engine::Prefs::getInt("firstlogin"), 3);
        // Tear the scene down for the next case.
        application.scenes().unloadAll();
        // launch adds the services to this pointer's scene, so it must point to a new one after
        // the unload.
        scene = application.scenes().createScene("Main", 1);
        events.clear();
        cacheCleared = 0;
        std::filesystem::remove_all(dataDir / "pictures512x512");
    }
}

TEST_F(LaunchTest, FirstLaunchOfflineIsRefusedAndTouchesNothing) {
    earlierRun(0, true);
    engine::Prefs::deleteKey("firstlogin");
    // Brings the settings file up to date before the snapshot, so that a delayed write cannot pass
    // for a change made by the launch.
    engine::Prefs::flush();
    auto before = snapshot();
    launch(false);
    EXPECT_EQ(events,
              std::vector<std::string>{
                  "Server/Response/false/An internet connection is needed on first login. Please connect "
                  "and try again."});
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(engine::Prefs::hasKey("firstlogin"));
    EXPECT_EQ(server.hits(FEED_PATH), 0);
}

TEST_F(LaunchTest, LaterLaunchOfflineReadsTheStoredFeed) {
    earlierRun(3, false);
    writeFile("xmldata.xml", feed({{"L-1", "Local", ""}, {"OLD", "Old", ""}}));
    std::vector<bool> finished;
    auto listen = EventManager::OnDataFromXMLFile.connect([&](bool clean) { finished.push_back(clean); });
    launch(false);
    // The flag is false because the data was read from the stored feed without a wipe.
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_EQ(skus(), (std::vector<std::string>{"L-1", "OLD"}));
    EXPECT_EQ(events, std::vector<std::string>{"Data/Response/true/"});
    EXPECT_EQ(server.hits(FEED_PATH), 0);
    EXPECT_TRUE(exists("pictures512x512/Old.png"));
}

TEST_F(LaunchTest, OfflineWithAnUnreadableStoredFeedReportsAnXmlError) {
    earlierRun(3, false);
    writeFile("xmldata.xml", "<html>");
    launch(false);
    EXPECT_EQ(events, std::vector<std::string>{"XML/Response/false/"});
    EXPECT_EQ(*engine::fs::readAll(dataDir / "xmldata.xml"), "<html>");
}

TEST_F(LaunchTest, RetryWaitsAQuarterSecondAndUsesTheFlagOfThatMoment) {
    // No stamp is stored, so this launch is refused and leaves one event; the retry starts from
    // there.
    launch(false);
    ASSERT_EQ(events.size(), 1U);
    main->RetryCleanConnectionRequest();
    application.runFrames(5);
    ConnectionChecker::SetConnectionStatus(true); // came online while the retry waited
    // 5 + 8 = 13 frames are 0.217 s, and the quarter second is full at frame 15, so the server
    // must not have been asked yet.
    application.runFrames(8);                     // 13 frames: less than 0.25 s
    EXPECT_EQ(server.hits(FEED_PATH), 0);
    // The refusal from the launch still counts as settled, so without this the wait below would
    // end at once.
    events.clear();
    ASSERT_TRUE(runUntil([this] { return settled(); }));
    EXPECT_EQ(events.front(), "Server/Response/true/OK");
    EXPECT_EQ(server.hits(FEED_PATH), 1);
    EXPECT_EQ(engine::Prefs::getInt("firstlogin"), 3);
}

} // namespace
