#include "tests/tools/democatalogue/TestCatalogue.h"
#include "tools/democatalogue/CatalogueGenerator.h"
#include "tools/democatalogue/ProductCatalogue.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <set>

namespace democatalogue {
namespace {

// The app reads a URL's format label between its first "_" and last "_", and its version between its first
// "_v" and last ".": a name that breaks either rule would make the app rank the archive wrongly.
std::string between(const std::string& input, const std::string& before, const std::string& after) {
    const std::size_t start = input.find(before);
    const std::size_t end = input.rfind(after);
    if (start == std::string::npos || end == std::string::npos || start + before.size() >= end) {
        return "";
    }
    return input.substr(start + before.size(), end - start - before.size());
}

struct FeedUrl {
    std::string sku;
    std::string platform;
    std::string text;
    bool hasLastModified;
};

class GeneratedFeed : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path feed = test::generatedCatalogue() / CatalogueGenerator::FEED_FILE;
        ASSERT_TRUE(mDoc.load_file(feed.c_str())) << feed;
    }
    std::vector<FeedUrl> urls() const {
        std::vector<FeedUrl> out;
        for (pugi::xml_node product : mDoc.child("Catalog").child("Products").children("Product")) {
            for (pugi::xml_node model : product.child("Models").children("Model")) {
                for (pugi::xml_node url : model.child("Urls").children("Url")) {
                    out.push_back({product.child_value("Sku"), model.child_value("Platform"),
                                   url.child_value(), !url.attribute("LastModified").empty()});
                }
            }
        }
        return out;
    }
    pugi::xml_document mDoc;
};

TEST_F(GeneratedFeed, IsInTheCatalogueNamespace) {
    const pugi::xml_node catalog = mDoc.document_element();
    EXPECT_STREQ(catalog.name(), "Catalog");
    const std::string ns = catalog.attribute("xmlns").value();
    const std::string path = "/SatcomProductCatalog.xsd";
    ASSERT_GE(ns.size(), path.size());
    EXPECT_EQ(ns.substr(ns.size() - path.size()), path);
    EXPECT_EQ(ns, DEFAULT_NAMESPACE_URI);
}

TEST_F(GeneratedFeed, ProductsCarryTheirFieldsInOrderAndEveryPlatform) {
    for (pugi::xml_node product : mDoc.child("Catalog").child("Products").children("Product")) {
        std::vector<std::string> order;
        for (pugi::xml_node child : product.children()) {
            order.emplace_back(child.name());
        }
        EXPECT_EQ(order, (std::vector<std::string>{"Sku", "Name", "IncludedInDescription", "Models"}))
            << product.child_value("Sku");
        std::set<std::string> platforms;
        for (pugi::xml_node model : product.child("Models").children("Model")) {
            EXPECT_STREQ(model.first_child().name(), "Platform");
            platforms.insert(model.child_value("Platform"));
        }
        EXPECT_EQ(platforms, (std::set<std::string>{"iOS", "Android", "Windows"}))
            << product.child_value("Sku");
    }
}

TEST_F(GeneratedFeed, EveryUrlNamesAFileOfTheCatalogue) {
    const std::string base = std::string(DEFAULT_BASE_URL) + "/";
    for (const FeedUrl& url : urls()) {
        ASSERT_EQ(url.text.rfind(base, 0), 0u) << url.text;
        const std::filesystem::path file = test::generatedCatalogue() / url.text.substr(base.size());
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << url.text;
    }
}

TEST_F(GeneratedFeed, PicturesComeWithTheIosEntryAndALastModifiedValue) {
    std::set<std::string> withPicture;
    for (const FeedUrl& url : urls()) {
        if (url.text.find(".png") != std::string::npos) {
            EXPECT_EQ(url.platform, "iOS") << url.text;
            EXPECT_TRUE(url.hasLastModified) << url.text;
            withPicture.insert(url.sku);
        }
    }
    for (const ProductSpec& product : ProductCatalogue::products()) {
        EXPECT_TRUE(withPicture.count(product.sku)) << product.sku;
    }
}

TEST_F(GeneratedFeed, ArchiveUrlsYieldTheirLabelAndVersionTheWayTheAppReadsThem) {
    const std::string extension = ".glb";
    for (const FeedUrl& url : urls()) {
        if (url.text.find(extension) == std::string::npos) {
            continue;
        }
        const std::string file = url.text.substr(url.text.rfind('/') + 1);
        const std::string name = file.substr(0, file.size() - extension.size());
        // The file name itself says which label and version it was written for.
        const std::size_t v = name.rfind("_v");
        ASSERT_NE(v, std::string::npos) << file;
        const std::size_t firstUnderscore = name.find('_');
        const std::string label =
            firstUnderscore < v ? name.substr(firstUnderscore + 1, v - firstUnderscore - 1) : "";
        EXPECT_EQ(between(url.text, "_", "_"), label) << url.text;
        EXPECT_EQ(between(url.text, "_v", "."), name.substr(v + 2)) << url.text;
    }
}

TEST_F(GeneratedFeed, EveryPlatformOffersAnArchiveOfThisBuildsLabel) {
    const std::string label = "_" + ProductCatalogue::formatLabel(SHOWCASE_ENGINE_VERSION) + "_v";
    std::set<std::pair<std::string, std::string>> covered;
    for (const FeedUrl& url : urls()) {
        if (url.text.find(label) != std::string::npos) {
            covered.insert({url.sku, url.platform});
        }
    }
    for (const ProductSpec& product : ProductCatalogue::products()) {
        for (const char* platform : {"iOS", "Android", "Windows"}) {
            EXPECT_TRUE(covered.count({product.sku, platform})) << product.sku << " " << platform;
        }
    }
}

TEST(FormatLabel, JoinsAllButTheLastVersionPart) {
    const struct {
        const char* version;
        const char* label;
    } cases[] = {{"1.4.2", "1-4"}, {"2018.4.15f1", "2018-4"}, {"2.0", "2"}, {"7", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProductCatalogue::formatLabel(c.version), c.label) << c.version;
    }
    EXPECT_EQ(ProductCatalogue::formatLabel(SHOWCASE_ENGINE_VERSION), "1-4");
}

} // namespace
} // namespace democatalogue

namespace democatalogue {
namespace {

TEST(Generate, LeavesOnlyThisCataloguesFilesInTheServedFolders) {
    const std::filesystem::path folder = test::temporaryFolder("regenerate");
    const std::filesystem::path stale = folder / CatalogueGenerator::ARCHIVE_FOLDER / "Retired_1-4_v1.glb";
    const std::filesystem::path stalePicture =
        folder / CatalogueGenerator::SMALL_PICTURE_FOLDER / "Retired.png";
    const std::filesystem::path beside = folder / "notes.txt";
    for (const auto& f : {stale, stalePicture, beside}) {
        std::filesystem::create_directories(f.parent_path());
        std::ofstream(f) << "old";
    }
    GeneratorOptions options;
    options.pictureSize = 512;
    options.supersample = 1;
    std::string error;
    ASSERT_TRUE(CatalogueGenerator::generate(folder, options, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(stalePicture));
    EXPECT_TRUE(std::filesystem::exists(beside));
    EXPECT_TRUE(std::filesystem::exists(folder / CatalogueGenerator::FEED_FILE));
}

} // namespace
} // namespace democatalogue
