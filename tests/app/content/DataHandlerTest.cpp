// Sections: the record store (record files, sorting, totals, reloads, the archive size, clean-up); the
// picture pass (variants, stored pictures, failed downloads, once per run, deletion).

#include "app/content/DataHandler.h"

#include "app/content/AssetBundleAPI.h"
#include "engine/assets/ImageCodec.h"
#include "tests/app/startup/StartupFixture.h"
#include "tests/engine/assets/GlbBuilder.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

using namespace app;

namespace {

class DataHandlerTest : public test::StartupFixture {
protected:
    DataHandlerTest() {
        data = engine::Node::create("DataHandler")->addComponent<DataHandler>();
        data->Initialize();
        mImages =
            EventManager::OnLoadingImageData.connect([this](int counter, int size, const std::string& name) {
                images.push_back(std::to_string(counter) + ":" + std::to_string(size) + ":" + name);
            });
    }

    ModelInfo put(const std::string& sku, const std::string& name, int size = 0,
                  const std::string& picture = "") {
        ModelInfo m;
        m.sku = sku;
        m.assetName = name;
        m.size = size;
        m.picturePath = picture;
        data->SaveModelData(m);
        return m;
    }

    std::vector<std::string> skus() const {
        std::vector<std::string> out;
        for (const auto& m : data->modelData) {
            out.push_back(m.sku);
        }
        return out;
    }

    DataHandler* data = nullptr;
    std::vector<std::string> images;

private:
    engine::ScopedConnection mImages;
};

TEST_F(DataHandlerTest, RecordFileRoundTripsEveryField) {
    ModelInfo m;
    m.assetName = "Dome \"7\" ü";
    m.sku = "S-1";
    m.description = "line\nbreak\\";
    m.picturePath = "https://cdn.test/p.png";
    m.urlPath = "https://cdn.test/a_1-4_v2.glb";
    m.pictureLastModified = "2026";
    m.engineVersion = "1-4";
    m.version = 2;
    m.size = 99;
    ModelInfo plain;
    plain.sku = "P";
    plain.version = -2147483647 - 1;
    plain.size = 2147483647;
    for (const ModelInfo& record : {m, plain, ModelInfo{}}) {
        auto back = ModelInfo::deserialize(record.serialize());
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, record);
        // Any layout of the same JSON reads the same: files written by hand or by another writer.
        nlohmann::json compact = nlohmann::json::parse(record.serialize());
        auto other = ModelInfo::deserialize(compact.dump());
        ASSERT_TRUE(other) << other.error();
        EXPECT_EQ(*other, record);
    }
    auto defaults = ModelInfo::deserialize(ModelInfo{}.serialize());
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->pictureLastModified.has_value());
    EXPECT_EQ(defaults->version, -1);
}

// A complete record of another format version is refused, not read as the current one.
TEST_F(DataHandlerTest, RecordOfAnotherFormatVersionIsRefused) {
    ModelInfo m;
    m.sku = "S-1";
    m.assetName = "Dome";
    for (int version : {0, 2, -1}) {
        nlohmann::json j = nlohmann::json::parse(m.serialize());
        j["formatVersion"] = version;
        for (const std::string& bytes : {j.dump(2) + "\n", j.dump()}) {
            auto r = ModelInfo::deserialize(bytes);
            ASSERT_FALSE(r) << version;
            EXPECT_NE(r.error().find("unknown format version"), std::string::npos) << r.error();
        }
    }
    ASSERT_TRUE(ModelInfo::deserialize(m.serialize()));
}

TEST_F(DataHandlerTest, SortsByCollationKeepingEqualNamesInLoadOrder) {
    // Files load in ordinal order of their SKUs: 1 .. 5.
    for (auto [sku, name] : {std::pair{"1", "b"}, {"2", "Same"}, {"3", "A"}, {"4", "Same"}, {"5", "a"}}) {
        put(sku, name);
    }
    data->savePictureData = false;
    data->GetDataFromXML(false);
    EXPECT_EQ(skus(), (std::vector<std::string>{"5", "3", "1", "2", "4"}));
}

TEST_F(DataHandlerTest, UnreadableRecordFilesAreSkippedWithAWarning) {
    put("good", "Good");
    writeFile("modeldata/broken.dat", "{\"format\":\"showcase.modelinfo\",\"formatVersion\":1,\"sku\":7}");
    writeFile("modeldata/future.dat", "{\"format\":\"showcase.modelinfo\",\"formatVersion\":99}");
    writeFile("modeldata/binary.dat", std::string("\x00\x01\x02", 3));
    data->savePictureData = false;
    data->GetDataFromXML(false);
    EXPECT_EQ(skus(), std::vector<std::string>{"good"});
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "cannot be read and is skipped"), 3);
    EXPECT_EQ(events.back(), "Data/Response/true/");
}

TEST_F(DataHandlerTest, EmptyFolderReportsFailureThenSuccessOnEveryLoad) {
    data->GetDataFromXML(true); // first load: the picture pass over no records
    EXPECT_EQ(events, (std::vector<std::string>{"Data/Response/false/", "Data/Response/true/"}));
    EXPECT_TRUE(data->CarouselActive);
    events.clear();
    data->GetDataFromXML(false);
    EXPECT_EQ(events, (std::vector<std::string>{"Data/Response/false/", "Data/Response/true/"}));
}

TEST_F(DataHandlerTest, TotalAssetSizeInMegabytes) {
    struct Case {
        std::vector<int> sizes;
        float megabytes;
    };
    const Case cases[] = {
        {{1500000, 2500000}, 4.0f}, {{0, 0}, 0.0f}, {{}, 0.0f}, {{-3000000, 1000000}, 0.0f}};
    for (const auto& c : cases) {
        data->modelData.clear();
        for (int s : c.sizes) {
            ModelInfo m;
            m.size = s;
            data->modelData.push_back(m);
        }
        EXPECT_FLOAT_EQ(data->GetTotalAssetSize(), c.megabytes);
    }
}

TEST_F(DataHandlerTest, UpdateNowReloadsSortedWithoutAPicturePass) {
    put("1", "Zulu");
    put("2", "Alpha");
    data->savePictureData = false;
    data->GetDataFromXML(false);
    events.clear();
    ModelInfo zulu = data->modelData.back();
    data->UpdateModelData(zulu, 4242, true);
    EXPECT_EQ(skus(), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(data->modelData.back().size, 4242);
    EXPECT_EQ(events, std::vector<std::string>{"Data/Response/true/"});
    EXPECT_TRUE(images.empty());
}

TEST_F(DataHandlerTest, DeleteCachedDataInformationZeroesSizesInMemoryAndOnDisk) {
    put("1", "One", 10);
    put("2", "Two", 0);
    put("3", "Three", 30);
    data->savePictureData = false;
    data->GetDataFromXML(false);
    data->DeleteCachedDataInformation();
    for (const auto& m : data->modelData) {
        EXPECT_EQ(m.size, 0) << m.sku;
        EXPECT_EQ(ModelInfo::deserialize(*engine::fs::readAll(DataHandler::recordPath(m.sku)))->size, 0)
            << m.sku;
    }
}

TEST_F(DataHandlerTest, AnArchiveLoadRecordsItsSizeAndReloadsOnce) {
    auto* archives = engine::Node::create("Archives")->addComponent<AssetBundleAPI>();
    data->Initialize();
    data->Initialize(); // a second launch step must not subscribe twice
    put("1", "One");
    data->savePictureData = false;
    // The archive is in the versioned cache, as after an earlier download: the loader opens it from there.
    const std::string bytes = test::archiveBytes("One");
    writeFile("One.glb", bytes);
    auto stored = application.archiveCache().load((dataDir / "One.glb").string(), 1);
    // Archives open on a worker thread: each frame waits for the work begun so far, so that what the test
    // sees depends on the frames run, never on how fast the machine is.
    auto waitFor = [this](const std::function<bool()>& condition) {
        for (int frame = 0; frame < 50 && !condition(); ++frame) {
            application.archiveCache().waitForWork();
            application.runFrame();
        }
        return condition();
    };
    ASSERT_TRUE(waitFor([&] { return stored->isDone(); }));
    ASSERT_NE(stored->archive(), nullptr) << stored->error();
    stored->archive()->unload();
    ModelInfo loaded = *ModelInfo::deserialize(*engine::fs::readAll(DataHandler::recordPath("1")));
    loaded.version = 1;
    loaded.urlPath = "https://catalogue.invalid/models/One_1-4_v1.glb";
    events.clear();
    archives->DownloadAssetBundle(loaded);
    ASSERT_TRUE(waitFor([&] { return !data->modelData.empty() && data->modelData[0].size > 0; }));
    const int size = static_cast<int>(bytes.size());
    EXPECT_EQ(ModelInfo::deserialize(*engine::fs::readAll(DataHandler::recordPath("1")))->size, size);
    ASSERT_EQ(data->modelData.size(), 1U);
    EXPECT_EQ(data->modelData[0].size, size);
    EXPECT_EQ(events, std::vector<std::string>{"Data/Response/true/"});
}

TEST_F(DataHandlerTest, CleanupDeletesRecordsPicturesAndFeedOverSeveralFrames) {
    put("1", "One");
    put("2", "Two");
    writeFile("pictures/One.png", "x");
    writeFile("pictures512x512/Two.png", "x");
    writeFile("pictures512x512/notes.txt", "x");
    writeFile("xmldata.xml", "<Catalog/>");
    writeFile("assets/archive.glb", "x");
    data->savePictureData = false;
    data->GetDataFromXML(false);
    auto handle = data->startRoutine(data->CleanupLocalData());
    EXPECT_TRUE(handle.running());
    ASSERT_TRUE(runUntil([&] { return !handle.running(); }, 20));
    EXPECT_TRUE(filesIn("modeldata").empty());
    EXPECT_TRUE(filesIn("pictures").empty());
    EXPECT_EQ(filesIn("pictures512x512"), std::vector<std::string>{"notes.txt"});
    EXPECT_FALSE(exists("xmldata.xml"));
    EXPECT_TRUE(exists("assets/archive.glb"));
    EXPECT_EQ(data->modelData.size(), 2U); // the list in memory is not touched
}

// The picture pass.
std::string pngBytes(int size) {
    std::mt19937 rng(7);
    engine::Image image = engine::Image::filled(size, size, 3, 0, 0, 0);
    for (auto& b : image.bytes) {
        b = static_cast<std::uint8_t>(rng());
    }
    return *engine::ImageCodec::encodePng(image);
}

class PicturePass : public DataHandlerTest {
protected:
    void serve(const std::string& path, std::string body, int status = 200) {
        test::TestReply r;
        r.status = status;
        r.reason = status == 200 ? "OK" : "Not Found";
        r.body = std::move(body);
        server.route(path, r);
    }
    void loadAndWait() {
        data->GetDataFromXML(false);
        ASSERT_TRUE(runUntil([this] { return data->CarouselActive; }));
    }
};

TEST_F(PicturePass, MemoryClassChoosesVariantAndFolder) {
    struct Case {
        DeviceMemory memory;
        const char* target;
        const char* folder;
    };
    const Case cases[] = {
        {DeviceMemory::standardMemoryDevice, "/pic/Dome.png?mode=max&width=512&height=512",
         "pictures512x512"},
        {DeviceMemory::lowMemoryDevice, "/pic/Dome.png?mode=max&width=512&height=512", "pictures512x512"},
        {DeviceMemory::highMemoryDevice, "/pic/Dome.png", "pictures"},
    };
    const std::string png = pngBytes(40);
    serve("/pic/Dome.png", png);
    for (const auto& c : cases) {
        std::filesystem::remove_all(dataDir / "pictures");
        std::filesystem::remove_all(dataDir / "pictures512x512");
        data->Initialize();
        data->pictureReferences.clear();
        data->savePictureData = true;
        data->CarouselActive = false;
        DeviceInfo::Memory = c.memory;
        put("1", "Dome", 0, server.url("/pic/Dome.png"));
        int before = server.hits("/pic/Dome.png");
        loadAndWait();
        ASSERT_EQ(server.hits("/pic/Dome.png"), before + 1);
        EXPECT_EQ(server.requests().back().target, c.target);
        EXPECT_EQ(*engine::fs::readAll(dataDir / c.folder / "Dome.png"), png);
        ASSERT_EQ(data->pictureReferences.count("Dome"), 1U);
        EXPECT_EQ(data->pictureReferences["Dome"]->width(), 40);
        EXPECT_EQ(data->pictureReferences["Dome"]->image().channels, 3);
        EXPECT_EQ(data->ChosenPictureFolder, c.folder);
    }
}

TEST_F(PicturePass, StoredPicturesAreNotFetchedButStillCounted) {
    writeFile("pictures512x512/Known.png", pngBytes(8));
    put("1", "Known", 0, server.url("/pic/Known.png"));
    put("2", "New", 0, server.url("/pic/New.png"));
    serve("/pic/New.png", pngBytes(30));
    loadAndWait();
    EXPECT_EQ(server.hits("/pic/Known.png"), 0);
    EXPECT_EQ(server.hits("/pic/New.png"), 1);
    // Download phase by position, then the apply phase by count.
    EXPECT_EQ(images, (std::vector<std::string>{"0:0:Known", "1:0:New", "0:0:Known", "1:0:New"}));
    EXPECT_EQ(events.back(), "Data/Response/true/");
}

TEST_F(PicturePass, SmallAndFailedDownloadsAreNotStored) {
    put("1", "Tiny", 0, server.url("/pic/tiny"));
    put("2", "Exact", 0, server.url("/pic/exact"));
    put("3", "Missing", 0, server.url("/pic/missing"));
    put("4", "NoUrl", 0, "");
    serve("/pic/tiny", std::string(999, 'x'));
    serve("/pic/exact", std::string(1000, 'x'));
    serve("/pic/missing", pngBytes(30), 404);
    loadAndWait();
    EXPECT_FALSE(exists("pictures512x512/Tiny.png"));
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Warning, "Picture size is very small. Ignoring the file for now."));
    // A 1000-byte answer is stored (and, being no picture, deleted when the pass cannot decode it).
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Picture of Exact cannot be decoded and is deleted"));
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "Picture of Tiny cannot be decoded"));
    EXPECT_FALSE(exists("pictures512x512/Missing.png"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Picture URL for NoUrl does not exist."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Image: NoUrl already exist or path is empty"));
    EXPECT_EQ(data->pictureReferences.count("NoUrl"), 0U);
    EXPECT_EQ(data->pictureReferences.count("Exact"), 0U); // not an image
    EXPECT_EQ(events.back(), "Data/Response/true/");
}

// A stored picture that cannot be decoded is deleted, so that the next pass fetches it again.
TEST_F(PicturePass, UndecodablePicturesAreDeletedAndFetchedAgain) {
    writeFile("pictures512x512/Bad.png", std::string(2000, 'x'));
    put("1", "Bad", 0, server.url("/pic/bad.png"));
    serve("/pic/bad.png", pngBytes(30));
    loadAndWait();
    EXPECT_EQ(server.hits("/pic/bad.png"), 0) << "a stored picture is not fetched";
    EXPECT_FALSE(exists("pictures512x512/Bad.png"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Picture of Bad cannot be decoded and is deleted"));
    EXPECT_EQ(data->pictureReferences.count("Bad"), 0U);

    auto* next = engine::Node::create("NextRun")->addComponent<DataHandler>();
    next->Initialize();
    next->GetDataFromXML(false);
    ASSERT_TRUE(runUntil([next] { return next->CarouselActive; }));
    EXPECT_EQ(server.hits("/pic/bad.png"), 1);
    ASSERT_EQ(next->pictureReferences.count("Bad"), 1U);
    EXPECT_EQ(next->pictureReferences["Bad"]->width(), 30);
}

// Pictures are held at the size the memory class shows them, whatever size the server sent.
TEST_F(PicturePass, PicturesAreHeldAtTheSizeTheyAreShownAt) {
    std::mt19937 rng(3);
    engine::Image wide = engine::Image::filled(1024, 400, 3, 0, 0, 0);
    for (auto& b : wide.bytes) {
        b = static_cast<std::uint8_t>(rng());
    }
    serve("/pic/Wide.png", *engine::ImageCodec::encodePng(wide));
    struct Case {
        DeviceMemory memory;
        int width;
        int height;
    };
    for (const Case c : {Case{DeviceMemory::standardMemoryDevice, 512, 200},
                         Case{DeviceMemory::highMemoryDevice, 1024, 400}}) {
        DeviceInfo::Memory = c.memory;
        auto* run = engine::Node::create("Run")->addComponent<DataHandler>();
        run->Initialize();
        put("1", "Wide", 0, server.url("/pic/Wide.png"));
        run->GetDataFromXML(false);
        ASSERT_TRUE(runUntil([run] { return run->CarouselActive; }));
        ASSERT_EQ(run->pictureReferences.count("Wide"), 1U);
        EXPECT_EQ(run->pictureReferences["Wide"]->width(), c.width);
        EXPECT_EQ(run->pictureReferences["Wide"]->height(), c.height);
        EXPECT_EQ(run->pictureReferences["Wide"]->image().bytes.size(),
                  static_cast<std::size_t>(c.width) * c.height * 3);
    }
}

// Launched straight into a product view, the pass leaves the pictures on disk; each is decoded when asked
// for.
TEST_F(PicturePass, DeferredPicturesAreDecodedWhenAskedFor) {
    data->deferPictureDecoding = true;
    put("1", "Dome", 0, server.url("/pic/Dome.png"));
    put("2", "Mast", 0, server.url("/pic/Mast.png"));
    serve("/pic/Dome.png", pngBytes(24));
    serve("/pic/Mast.png", pngBytes(24));
    loadAndWait();
    EXPECT_EQ(events.back(), "Data/Response/true/");
    EXPECT_TRUE(data->pictureReferences.empty());
    auto dome = data->Picture("Dome");
    ASSERT_TRUE(dome);
    EXPECT_EQ(dome->width(), 24);
    EXPECT_EQ(data->Picture("Dome"), dome) << "decoded once";
    EXPECT_EQ(data->pictureReferences.size(), 1U);
    EXPECT_EQ(data->Picture("Unknown"), nullptr);
}

TEST_F(PicturePass, RunsOncePerRun) {
    put("1", "Once", 0, server.url("/pic/once.png"));
    serve("/pic/once.png", pngBytes(20));
    loadAndWait();
    std::filesystem::remove(dataDir / "pictures512x512/Once.png");
    events.clear();
    data->GetDataFromXML(false);
    application.runFrames(5);
    EXPECT_EQ(server.hits("/pic/once.png"), 1);
    EXPECT_EQ(events, std::vector<std::string>{"Data/Response/true/"});
}

TEST_F(PicturePass, DeletePictureRemovesBothVariants) {
    writeFile("pictures/P.png", "x");
    writeFile("pictures512x512/P.png", "x");
    writeFile("pictures512x512/Q.png", "x");
    data->DeletePicture("P");
    data->DeletePicture("../pictures512x512/Q"); // not a plain name: ignored
    EXPECT_FALSE(exists("pictures/P.png"));
    EXPECT_FALSE(exists("pictures512x512/P.png"));
    EXPECT_TRUE(exists("pictures512x512/Q.png"));
}

} // namespace
