/*
 * Drives the model manager through loading, reloading, AR mode, the offline picture and the
 * built-in satellites, and checks both the resulting scene and the order of the announcements. The
 * fixture builds small product archives in memory and passes them once through the archive cache,
 * so that the tests can load them without a download. Handlers on four signals write into one
 * shared list of strings, which makes the order across different signals comparable. Loading
 * finishes on a later frame, so a test starts a request, runs frames until the model is there and
 * only then looks at the list.
 */
#include "../../engine/assets/GlbBuilder.h"
#include "ViewerRig.h"
#include "app/shared/DeviceInfo.h"
#include "app/shared/EventManager.h"
#include "app/startup/ConnectionChecker.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/ProductInformation.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/assets/ImageCodec.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/store/FileSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace viewertest;
using engine::Vec3;
using nlohmann::json;

namespace {

// A product model: a root with its isolation object and product information, scaled 2, with one child.
std::string productArchive(const std::string& rootName) {
    // The child is added before the root because the root refers to it by the index addNode
    // returned. The components travel as JSON in the root's extras, and the tests later find them
    // as real components on the loaded node.
    test::GlbBuilder b;
    const int mesh = b.addQuadMesh("Panel", -1, 0.5f);
    const json components = json::array({{{"type", "IsolationObject"},
                                          {"isRoot", true},
                                          {"orbitDistance", 1.8},
                                          {"orbitXY", {215.0, 18.0}},
                                          {"orbitCenter", {0.0, 0.3, 0.0}},
                                          {"orbitScale", 1.0},
                                          {"startPosition", {0.0, 0.1, 0.0}},
                                          {"startRotation", {0.0, 90.0, 0.0}}},
                                         {{"type", "ProductInformation"},
                                          {"productName", "Alpha 60"},
                                          {"productDetails", "Tracking antenna"},
                                          {"productID", "alpha-60"}}});
    const int dish = b.addNode({{"name", "Dish"}, {"mesh", mesh}});
    const int root = b.addNode({{"name", rootName},
                                {"children", {dish}},
                                {"scale", {2, 2, 2}},
                                {"extras", {{"components", components}}}});
    b.addScene({root});
    return b.build();
}

class ModelManagerTest : public ViewerTest {
protected:
    // Declared ahead of the connections, whose handlers write into it: members are destroyed in
    // reverse order, so the list outlives them. The initialisers below also use models, which the
    // base class must have set up by then.
    std::vector<std::string> events;
    engine::ScopedConnection dataEvents = app::EventManager::OnDataStatusEvent.connect(
        [this](app::EventType type, app::EventStatus status, bool ok, const std::string& message) {
            // Other data events are left out, so the sync events a test sends itself do not show
            // up in the list. An entry reads type/status/result/message, and an empty message
            // leaves a trailing slash, as in "ModelData/Initialize/ok/".
            if (type == app::EventType::ModelData || type == app::EventType::ImageData) {
                events.push_back(std::string(app::toString(type)) + "/" + app::toString(status) + "/" +
                                 (ok ? "ok" : "failed") + "/" + message);
            }
        });
    engine::ScopedConnection started =
        models->OnModelLoadStart.connect([this] { events.push_back("start"); });
    engine::ScopedConnection changed = models->OnModelChanged.connect([this](engine::Node* m) {
        events.push_back("changed:" + (m != nullptr ? m->name : std::string("none")));
    });
    engine::ScopedConnection ended = models->OnModelLoadEnded.connect([this](engine::Node* m) {
        events.push_back("ended:" + (m != nullptr ? m->name : std::string("none")));
    });

    ModelManagerTest() {
        settle();
        data->modelData = {record("Alpha", 1), record("Beta", 2)};
        // Both archives are in the versioned cache, as after an earlier download.
        for (const auto& r : data->modelData) {
            const auto file = dataDir / (r.assetName + ".glb");
            // The stream is a temporary: it is flushed and closed at the end of this statement,
            // before the cache opens the file.
            std::ofstream(file, std::ios::binary) << productArchive(r.assetName + "Model");
            auto load = app.archiveCache().load(file.string(), r.version);
            runUntil([&] { return load->isDone(); });
            // ASSERT macros return from the function and cannot be used in a constructor, so a
            // failed load is only recorded here and the archive pointer is tested before use.
            EXPECT_TRUE(load->isDone());
            EXPECT_TRUE(load->error().empty()) << load->error();
            if (load->archive() != nullptr) {
                load->archive()->unload();
            }
        }
    }

    // The version goes into the file name as well as the field: record("Alpha", 1) ends in
    // Alpha_1-4_v1.glb. The size only has to differ from 0; the picture tests set it to 0,
    // although the archive is still in the cache.
    static app::ModelInfo record(const std::string& name, int version) {
        app::ModelInfo r;
        r.assetName = name;
        r.sku = name + "-SKU";
        r.urlPath = "https://catalogue.invalid/models/" + name + "_1-4_v" + std::to_string(version) + ".glb";
        r.version = version;
        r.size = 1000;
        return r;
    }

    // Runs frames until the model manager has placed a model for index, or gives up.
    bool waitForModel(int index) {
        // The index alone does not prove that a model is there: ActiveModel is null while a reload
        // or a satellite request is under way.
        return runUntil([&] { return models->CurrentIndex == index && models->ActiveModel != nullptr; });
    }

    // Archives are opened on a worker thread: frames run until it has reported, however long that takes
    // on a loaded machine (with a generous cap so that a broken load fails instead of hanging).
    bool runUntil(const std::function<bool()>& condition) {
        // The condition is tested before the deadline on each turn, so a condition that already
        // holds runs no frame, and one met by the last frame still counts even if that frame ended
        // late. The steady clock keeps the limit independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frames(1);
            // Gives the worker thread time to run instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The file is named after the product's asset name, "Beta" giving pictures/Beta.png in the
    // data folder, and the picture is found there without a download.
    void writePicture(const std::string& name, int w, int h) {
        data->ChosenPictureFolder = "pictures";
        std::filesystem::create_directories(dataDir / "pictures");
        auto png = engine::ImageCodec::encodePng(engine::Image::filled(w, h, 4, 10, 200, 30));
        std::ofstream(dataDir / "pictures" / (name + ".png"), std::ios::binary) << png.value();
    }
};

} // namespace

TEST_F(ModelManagerTest, PlacesTheArchiveModelAndAnnouncesItInOrder) {
    models->SetupModel(0);
    ASSERT_TRUE(waitForModel(0));
    const std::vector<std::string> expected = {"start", "ModelData/Initialize/ok/", "changed:AlphaModel",
                                               "ended:AlphaModel"};
    EXPECT_EQ(events, expected);
    engine::Node* model = models->ActiveModel;
    EXPECT_EQ(model->parent(), models->modelParent);
    EXPECT_TRUE(model->activeInHierarchy());
    EXPECT_NEAR(glm::length(model->transform.localPosition() - Vec3(0.0f, 0.1f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(model->transform.localEulerAngles().y, 90.0f, 1e-3f);
    // The 2 is the root node's own scale from the archive. The manager keeps it in OrbitScale too,
    // and both are compared exactly.
    EXPECT_NEAR(model->transform.localScale().x, 2.0f, 0.0f);
    EXPECT_NEAR(models->OrbitScale.x, 2.0f, 0.0f);
    EXPECT_EQ(model->getComponent<app::ProductInformation>()->productID, "alpha-60");
    EXPECT_EQ(app::IsolationObject::rootObject(), model->getComponent<app::IsolationObject>());
    // The camera shows the model at once from its own angles, fitted to the screen.
    EXPECT_FALSE(orbit->IsLerping());
    // The expected distance is computed afresh from the model's component rather than taken as the
    // archive's 1.8, since the manager fits it to the screen. The horizontal angle, 215, comes
    // straight from orbitXY.
    const auto fit = orbit->FitModel(*model->getComponent<app::IsolationObject>());
    ASSERT_TRUE(fit);
    EXPECT_NEAR(orbit->distance, fit->distance, 1e-4f);
    EXPECT_NEAR(orbit->rot.x, 215.0f, 1e-3f);
    EXPECT_NEAR(glm::length(orbit->center - fit->center), 0.0f, 1e-4f);
}

TEST_F(ModelManagerTest, SameIndexDoesNothingWhileReshowAndACacheClearLoadAgain) {
    models->ShowModel(0);
    ASSERT_TRUE(waitForModel(0));
    engine::Node* first = models->ActiveModel;
    events.clear();
    models->ShowModel(0);
    // A load that was started by mistake would get two frames in which to announce itself.
    frames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(models->ActiveModel, first);

    const struct {
        const char* how;
        std::function<void()> again;
    } reloads[] = {
        {"reshow", [&] { models->ReshowModel(); }},
        {"cache cleared",
         [&] {
             app::EventManager::CacheCleared();
             models->SetupModel(0);
         }},
    };
    for (const auto& r : reloads) {
        SCOPED_TRACE(r.how);
        events.clear();
        r.again();
        // Checked before any frame runs: the old model goes within the call itself, which also
        // keeps waitForModel from accepting it as the new one.
        EXPECT_EQ(models->ActiveModel, nullptr);
        ASSERT_TRUE(waitForModel(0));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "start");
    }
}

TEST_F(ModelManagerTest, ModelLoadedInArModeStaysHiddenUntilOrbitMode) {
    // The mode is set before the load, because the test is about a model that arrives while AR is
    // already on.
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    models->ShowModel(1);
    ASSERT_TRUE(waitForModel(1));
    EXPECT_FALSE(models->ActiveModel->activeSelf());
    models->ActiveModel->transform.setPosition({3.0f, 0.0f, 1.0f});
    cameras->ToggleCameraSettings(app::CameraMode::orbit, true);
    EXPECT_TRUE(models->ActiveModel->activeSelf());
    // The switch puts the model at the world origin, not at the archive's start position 0.1 above
    // it and not where AR had left it.
    EXPECT_NEAR(glm::length(models->ActiveModel->transform.position()), 0.0f, 1e-5f);
}

TEST_F(ModelManagerTest, OfflineWithoutTheArchiveShowsThePicture) {
    struct Case {
        app::DeviceMemory memory;
        int width, height;
    } cases[] = {{app::DeviceMemory::standardMemoryDevice, 8, 4}, {app::DeviceMemory::lowMemoryDevice, 4, 2}};
    // Both rounds write the same 8 x 4 picture. Standard memory keeps it at that size, while low
    // memory halves each side to 4 x 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.memory));
        app::DeviceInfo::Memory = c.memory;
        // Forgets product 1 from the round before. A product that is already showing keeps its
        // texture, so the low-memory size would not be seen.
        models->ClearCurrentIndex();
        events.clear();
        surroundings->orbitViewSelections = 0;
        data->modelData[1].size = 0;
        data->modelData[1].picturePath = "https://catalogue.invalid/pictures/beta.png";
        writePicture("Beta", 8, 4);
        models->SetupModel(1);
        // No frame has run since SetupModel, so the picture is shown and announced within the
        // call, and none of the model signals fire.
        const std::vector<std::string> expected = {"ImageData/Response/ok/Beta"};
        EXPECT_EQ(events, expected);
        EXPECT_EQ(surroundings->orbitViewSelections, 1);
        EXPECT_TRUE(placeholder->activeSelf());
        auto* image = placeholder->getComponent<engine::ui::RawImage>();
        ASSERT_NE(image->texture, nullptr);
        EXPECT_EQ(image->texture->width(), c.width);
        EXPECT_EQ(image->texture->height(), c.height);
        const auto size = placeholder->getComponent<engine::ui::RectTransform>()->sizeDelta();
        // The size delta carries only the shape, (1, height / width). Both 4 / 8 and 2 / 4 give
        // 0.5, so halving the texture does not change it.
        EXPECT_NEAR(size.x, 1.0f, 0.0f);
        EXPECT_NEAR(size.y, 0.5f, 1e-6f);
        EXPECT_EQ(models->CurrentIndex, 1);
        EXPECT_FALSE(orbit->allowOrbit);
        EXPECT_NEAR(glm::length(camera->transform().position() - Vec3(0.0f, 0.1f, -2.0f)), 0.0f, 1e-5f);
    }
    // The same product again only resends the event.
    events.clear();
    auto* image = placeholder->getComponent<engine::ui::RawImage>();
    const auto texture = image->texture;
    models->ShowPlaceholderImage(1);
    EXPECT_EQ(events, std::vector<std::string>{"ImageData/Response/ok/Beta"});
    // Compares the texture object itself, so loading an equal picture again would fail here.
    EXPECT_EQ(image->texture, texture);
    // Online, the archive model replaces the picture and the camera orbits again.
    app::ConnectionChecker::SetConnectionStatus(true);
    models->SetupModel(0);
    ASSERT_TRUE(waitForModel(0));
    EXPECT_FALSE(placeholder->activeSelf());
    EXPECT_TRUE(orbit->allowOrbit);
}

TEST_F(ModelManagerTest, ProductWithoutPictureShowsTheSharedPlaceholder) {
    data->placeholderTexture = std::make_shared<engine::Texture>(engine::Image::filled(6, 3, 3, 1, 2, 3));
    data->modelData[0].size = 0;
    data->modelData[0].picturePath.clear();
    models->SetupModel(0);
    // The very same shared texture is expected, not a copy or a resized version.
    EXPECT_EQ(placeholder->getComponent<engine::ui::RawImage>()->texture, data->placeholderTexture);
}

TEST_F(ModelManagerTest, ShowSatelliteWithoutANodeReannouncesTheCurrentModel) {
    models->ShowModel(0);
    ASSERT_TRUE(waitForModel(0));
    events.clear();
    models->ShowSatellite(nullptr);
    // Neither "start" nor "ended" appears, since nothing is loaded.
    const std::vector<std::string> expected = {"ModelData/Initialize/ok/", "changed:AlphaModel"};
    EXPECT_EQ(events, expected);
}

TEST_F(ModelManagerTest, ShowSatelliteLoadsTheBuiltInModelByName) {
    std::shared_ptr<engine::Node> satellite = engine::Node::createDetached("GEO-Sat");
    satellite->transform.setLocalScale(Vec3(3.0f));
    satellite->addComponent<app::IsolationObject>()->isRoot = true;
    // The resource path ends in the node's name, which is how ShowSatellite finds it. The node
    // handed over later has the default scale, so an OrbitScale of 3 shows that the model came
    // from this resource.
    engine::Resources::add("Models/Satellites/GEO-Sat", satellite);
    models->ShowModel(0);
    ASSERT_TRUE(waitForModel(0));
    events.clear();
    engine::Node* go = engine::Node::create("GEO-Sat");
    models->ShowSatellite(go);
    // The archive model is gone at once; the request completes in a later frame.
    EXPECT_EQ(models->ActiveModel, nullptr);
    EXPECT_TRUE(models->isLoadingModel);
    ASSERT_TRUE(runUntil([&] { return models->ActiveModel != nullptr; }));
    EXPECT_FALSE(models->isLoadingModel);
    EXPECT_EQ(models->ActiveModel->parent(), models->modelParent);
    EXPECT_NEAR(models->OrbitScale.x, 3.0f, 0.0f);
    // Neither the index nor the placeholder changes on this path.
    EXPECT_EQ(models->CurrentIndex, 0);
    // Unlike an archive load, this path gives no "start", and it sends a Response event between
    // "changed" and "ended".
    const std::vector<std::string> expected = {"ModelData/Initialize/ok/", "changed:GEO-Sat",
                                               "ModelData/Response/ok/", "ended:GEO-Sat"};
    EXPECT_EQ(events, expected);
    // The registry is shared by the whole program, so the satellite would otherwise stay
    // registered for later tests.
    engine::Resources::clear();
}

// The name strip picks by index: the names must stand in record order, and follow a sync's new records.
TEST_F(ModelManagerTest, ModelNamesFollowTheRecordsInTheirOrder) {
    // The fixture has already stored two records, yet the names stay empty: they are rebuilt on a
    // successful Data response, not when the records change.
    EXPECT_EQ(models->ModelNames, (std::vector<std::string>{}));
    app::EventManager::SendDataEvent(app::EventType::Data, app::EventStatus::Response, true, "");
    EXPECT_EQ(models->ModelNames, (std::vector<std::string>{"Alpha", "Beta"}));
    data->modelData.push_back(record("Gamma", 1));
    app::EventManager::SendDataEvent(app::EventType::Data, app::EventStatus::Response, false, "");
    EXPECT_EQ(models->ModelNames.size(), 2U) << "a failed load keeps the names it had";
    app::EventManager::SendDataEvent(app::EventType::Data, app::EventStatus::Response, true, "");
    EXPECT_EQ(models->ModelNames, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}
