#include "app/scenes/LocalCatalogue.h"

#include "app/content/DataHandler.h"
#include "app/shared/ModelInfo.h"
#include "engine/store/FileSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fsys = std::filesystem;

class LocalCatalogueTest : public ::testing::Test {
protected:
    fsys::path dataDir =
        fsys::temp_directory_path() / ("showcase-local-catalogue-" + std::to_string(::getpid()));

    LocalCatalogueTest() { fsys::remove_all(dataDir); }
    ~LocalCatalogueTest() override { fsys::remove_all(dataDir); }

    void record(const std::string& sku, const std::string& name) {
        app::ModelInfo info;
        info.sku = sku;
        info.assetName = name;
        fsys::create_directories(dataDir / app::DataHandler::modelDataFolder);
        ASSERT_TRUE(engine::fs::writeAtomic(dataDir / app::DataHandler::modelDataFolder / (sku + ".dat"),
                                            info.serialize()));
    }
};

} // namespace

TEST_F(LocalCatalogueTest, TheStoredRecordsAreListedAndMatchedWhateverTheCase) {
    const auto none = app::LocalCatalogue::read(dataDir);
    EXPECT_TRUE(none.empty());
    EXPECT_NE(app::LocalCatalogue::listing(none).find("No products on this device yet"), std::string::npos);
    EXPECT_EQ(app::LocalCatalogue::unknownProduct(none, "x"),
              "Unknown product 'x'; known: none yet (the catalogue syncs on the first start online)");

    record("ST150KA", "SeaTrack 150 Ka");
    record("BDU2", "Below Deck Unit BDU-2");
    // A file that is not a record is passed over.
    ASSERT_TRUE(engine::fs::writeAtomic(dataDir / app::DataHandler::modelDataFolder / "junk.dat", "{"));
    const auto products = app::LocalCatalogue::read(dataDir);
    ASSERT_EQ(products.size(), 2U);
    EXPECT_EQ(app::LocalCatalogue::listing(products), "SKU      Name\n"
                                                      "BDU2     Below Deck Unit BDU-2\n"
                                                      "ST150KA  SeaTrack 150 Ka\n");
    EXPECT_EQ(app::LocalCatalogue::match(products, "st150ka"), "ST150KA");
    EXPECT_EQ(app::LocalCatalogue::match(products, "ST150"), std::nullopt);
    EXPECT_EQ(app::LocalCatalogue::unknownProduct(products, "x"),
              "Unknown product 'x'; known: BDU2, ST150KA");
}
