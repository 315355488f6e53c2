#include "app/shared/AppSettings.h"

#include "engine/assets/ArchiveCache.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using app::AppSettings;

TEST(AppSettings, FileMembersOverlayTheBuiltInValues) {
    auto s = AppSettings::fromJson(
        R"({"feedUrl": "https://cat.test/api/satcom/products/v1?scope=onlyProductsWithModels",
                                       "caFile": "/etc/demo.pem", "allowLocalHttp": true, "unknown": 1,
                                       "maxArchiveBytes": 1000000})");
    ASSERT_TRUE(s) << s.error();
    AppSettings defaults;
    EXPECT_EQ(s->feedUrl, "https://cat.test/api/satcom/products/v1?scope=onlyProductsWithModels");
    EXPECT_EQ(s->caFile, "/etc/demo.pem");
    EXPECT_TRUE(s->allowLocalHttp);
    EXPECT_EQ(s->pingUrl, defaults.pingUrl);
    EXPECT_EQ(s->typeArchive, ".glb");
    EXPECT_EQ(s->maxArchiveBytes, 1000000);
    EXPECT_EQ(defaults.maxArchiveBytes, 512LL * 1024 * 1024);
    EXPECT_EQ(s->namespaceUri.substr(s->namespaceUri.size() - 25), "/SatcomProductCatalog.xsd");
}

TEST(AppSettings, MalformedSettingsAreRefused) {
    for (const char* bad :
         {"", "[1]", "{\"feedUrl\": 3}", "{\"allowLocalHttp\": \"yes\"}", "{\"reachability\": \"maybe\"}",
          "{\"maxFeedBytes\": -1}", "{\"maxArchiveBytes\": 0}"}) {
        EXPECT_FALSE(AppSettings::fromJson(bad)) << bad;
    }
    EXPECT_FALSE(AppSettings::fromFile("/no/such/settings.json"));
}

TEST(AppSettings, ApplyConfiguresTheNetworkLayer) {
    engine::HttpClient client;
    AppSettings s;
    s.caFile = "/tmp/ca.pem";
    s.allowLocalHttp = true;
    s.reachability = "unreachable";
    s.apply(client);
    EXPECT_EQ(client.settings().caFile, "/tmp/ca.pem");
    EXPECT_TRUE(client.settings().allowLocalHttp);
    EXPECT_EQ(engine::Reachability::query(), engine::NetworkReachability::NotReachable);
    AppSettings{}.apply(client);
    EXPECT_FALSE(engine::Reachability::override().has_value());
    EXPECT_TRUE(client.settings().caFile.empty());

    engine::ArchiveCache cache(std::filesystem::temp_directory_path() /
                               ("showcase-settings-cache-" + std::to_string(::getpid())));
    s.maxArchiveBytes = 4096;
    s.apply(cache);
    EXPECT_EQ(cache.limits().maxBytes, 4096);
    std::filesystem::remove_all(cache.folder());
}
