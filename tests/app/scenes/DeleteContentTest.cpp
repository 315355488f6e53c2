// Deleting the downloaded models from the side menu: the sizes the entry and the dialog state, what the
// deletion removes and what stays on disk, and a cache that refuses because an archive is still in use.

#include "app/browsing/CarouselElement.h"
#include "app/browsing/UIDeleteContentCanvas.h"
#include "app/content/AssetBundleAPI.h"
#include "app/screens/UIDeleteDownloadedContent.h"
#include "app/shared/AppSettings.h"
#include "app/startup/XMLReader.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/app/scenes/MainScreensRig.h"
#include "tests/engine/assets/GlbBuilder.h"

#include <fstream>

using namespace scenestest;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class DeleteContentTest : public MainScreensRig {
protected:
    app::UIDeleteDownloadedContent* entry = nullptr;
    app::UIDeleteContentCanvas* dialog = nullptr;
    app::AssetBundleAPI* archives = nullptr;

    // Two models downloaded (45.67 MB and 2 MB), one not; each with its record file, picture and
    // downloaded archive file, and the stored feed.
    void open() {
        app.add<app::AppSettings>();
        app.add<ArchiveCache>(dataDir / "ArchiveCache");
        build(SIZES[4], {product("A1", "Alpha", 45'670'000), product("B2", "Bravo", 2'000'000),
                         product("C3", "Charlie", 0)});
        archives = scene->createRoot("Archives")->addComponent<app::AssetBundleAPI>();
        std::filesystem::create_directories(dataDir / app::DataHandler::modelDataFolder);
        for (const auto& record : data->modelData) {
            data->SaveModelData(record);
            writeFile(dataDir / app::DataHandler::picturesFolder / (record.sku + ".png"), "picture");
            writeFile(archives->archiveFilePath(record), "archive");
        }
        writeFile(app::XMLReader::storedFeedPath(), "<feed/>");
        entry = find<app::UIDeleteDownloadedContent>("SideMenu/Panel/Entries/List/DeleteDownloads");
        dialog = find<app::UIDeleteContentCanvas>("DeleteContent");
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(dialog, nullptr);
        app.runFrames(2);
    }

    // An archive in the cache, loaded and held as a shown model holds it.
    std::shared_ptr<ModelArchive> cacheArchive(const std::string& name) {
        auto source = dataDir / "downloads" / (name + ".glb");
        writeFile(source, test::archiveBytes(name));
        auto load = app.archiveCache().load(source.string(), 1);
        for (int i = 0; i < 600 && !load->isDone(); ++i) {
            app.runFrames(1);
        }
        EXPECT_TRUE(load->isDone());
        EXPECT_EQ(load->error(), "");
        return load->archive();
    }

    std::string storageLabel() const { return entry->storageSize->text; }
    bool dialogOpen() const { return dialog->node().activeSelf(); }

    void confirmAndWait() {
        dialog->DeleteCachedData();
        for (int i = 0; i < 120 && dialog->deleting(); ++i) {
            app.runFrames(1);
        }
        settle();
    }
};

} // namespace

TEST(DeleteContentSize, MegabytesKeepThreeSignificantDigitsAtMost) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.00"},  {7.891f, "7.89"}, {45.67f, "45.7"},  {10.0f, "10.0"},
        {123.4f, "123"}, {100.0f, "100"},  {2048.0f, "2048"},
    };
    for (const auto& [mb, text] : cases) {
        EXPECT_EQ(app::UIDeleteDownloadedContent::megabytes(mb), text) << mb;
    }
}

TEST_F(DeleteContentTest, DeletingEmptiesTheCacheKeepsRecordsPicturesAndFeedAndLeadsHome) {
    open();
    auto archive = cacheArchive("Alpha");
    archive->unload(); // shown earlier, no longer: the cache may clear it
    ASSERT_FALSE(app.archiveCache().cachedVersions("Alpha").empty());
    EXPECT_EQ(storageLabel(), "Storage Used: 47.7 MB");

    entry->OnButtonClick();
    app.runFrames(2);
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(
        dialog->infoText->text,
        "Do you really want to delete all downloaded 3D models (47.7 MB) so they are no longer available "
        "offline?");

    confirmAndWait();
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(hub->isWelcomeScreen());
    EXPECT_TRUE(app.archiveCache().cachedVersions("Alpha").empty());
    EXPECT_EQ(storageLabel(), "Storage Used: 0.00 MB");
    for (const auto& record : data->modelData) {
        EXPECT_EQ(record.size, 0) << record.sku;
        auto bytes = fs::readAll(dataDir / app::DataHandler::modelDataFolder / (record.sku + ".dat"));
        ASSERT_TRUE(bytes) << record.sku << ": the record file is kept";
        auto stored = app::ModelInfo::deserialize(*bytes);
        ASSERT_TRUE(stored) << record.sku;
        EXPECT_EQ(stored->size, 0) << record.sku << ": the record file holds the size";
        EXPECT_TRUE(
            std::filesystem::exists(dataDir / app::DataHandler::picturesFolder / (record.sku + ".png")));
        EXPECT_TRUE(std::filesystem::exists(archives->archiveFilePath(record))) << record.sku;
    }
    EXPECT_TRUE(std::filesystem::exists(app::XMLReader::storedFeedPath()));

    entry->OnButtonClick();
    app.runFrames(2);
    EXPECT_NE(dialog->infoText->text.find("(0.00 MB)"), std::string::npos) << dialog->infoText->text;
}

TEST_F(DeleteContentTest, ACacheInUseDeletesNothingAndTheDialogSaysSo) {
    open();
    auto archive = cacheArchive("Alpha"); // held loaded, as a model still loading holds it
    entry->OnButtonClick();
    app.runFrames(2);
    // The deletion unloads the active archive itself; one loaded outside it keeps the cache in use.
    confirmAndWait();
    EXPECT_TRUE(dialogOpen()) << "no deletion happened, so the dialog must not close as if one had";
    EXPECT_EQ(dialog->infoText->text, app::UIDeleteContentCanvas::NOT_DELETED);
    EXPECT_FALSE(app.archiveCache().cachedVersions("Alpha").empty());
    EXPECT_EQ(data->modelData.front().size, 45'670'000);
    EXPECT_EQ(storageLabel(), "Storage Used: 47.7 MB");

    // Once nothing holds it the user can try again.
    archive->unload();
    confirmAndWait();
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(app.archiveCache().cachedVersions("Alpha").empty());
}

TEST_F(DeleteContentTest, ATapOnTheBackdropClosesWithoutDeleting) {
    open();
    entry->OnButtonClick();
    app.runFrames(2);
    dialog->Cancel();
    app.runFrames(2);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(data->modelData.front().size, 45'670'000);
    EXPECT_EQ(storageLabel(), "Storage Used: 47.7 MB");
}

TEST_F(DeleteContentTest, OfflineTheWheelDimsTheProductsNoLongerOnTheDevice) {
    open();
    // A product of the wheel, downloaded: offline it stays available until the deletion.
    data->modelData.push_back(product("ST060KU", "SeaTrack 60", 1'000'000));
    app::ConnectionChecker::SetConnectionStatus(false);
    app::EventManager::SendDataEvent(app::EventType::Data, app::EventStatus::Response, true, "");
    app.runFrames(2);
    app::CarouselElement* card = nullptr;
    for (auto* e : scene->find("Carousel")->getComponentsInChildren<app::CarouselElement>(true)) {
        card = e->productSku == "ST060KU" ? e : card;
    }
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->image->color.a, 1.0f);

    entry->OnButtonClick();
    app.runFrames(2);
    confirmAndWait();
    ASSERT_FALSE(dialogOpen());
    EXPECT_FLOAT_EQ(card->image->color.a, app::CarouselElement::DIMMED_ALPHA);
    EXPECT_FLOAT_EQ(card->textField->color.a, app::CarouselElement::DIMMED_ALPHA);
}
