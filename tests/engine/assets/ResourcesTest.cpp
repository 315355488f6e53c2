/*
 * Checks loading by path and type against real files in a temporary directory. The fixture writes
 * one model and one texture and points the process-wide Resources at them; the tests then load at
 * once, load over a frame, and free what is no longer held. Work that Resources puts off is done
 * by the fixture's application, so tests call runFrame() before looking at its result.
 */
#include "engine/assets/ImageCodec.h"
#include "engine/assets/ResourceLoaders.h"
#include "engine/core/Application.h"
#include "engine/store/FileSystem.h"
#include "tests/engine/assets/GlbBuilder.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Resources;
using engine::Texture;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the root path and the application are
    // ready here. The files are written before Resources is given the root.
    ResourcesTest() {
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(root);
        test::GlbBuilder b;
        b.addScene({b.addNode({{"name", "Sat01"}, {"mesh", b.addQuadMesh("Body")}})});
        write("Models/Satellites/Sat01.glb", b.build());
        write("Textures/Placeholder.png",
              engine::ImageCodec::encodePng(engine::Image::filled(4, 2, 3, 10, 20, 30)).value());
        Resources::setRoot(root);
    }
    ~ResourcesTest() override {
        // Resources outlives the fixture, so its cache and root are reset for the next test. This
        // happens while the application still exists, since members are destroyed after this body.
        Resources::clear();
        Resources::setRoot({});
        std::filesystem::remove_all(root);
    }
    void write(const std::string& relative, const std::string& bytes) {
        // ASSERT_TRUE needs a function returning void, which is why writing is not done directly
        // in the constructor.
        std::filesystem::create_directories((root / relative).parent_path());
        ASSERT_TRUE(engine::fs::writeAtomic(root / relative, bytes).ok());
    }

    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("resources-" + std::to_string(::getpid()));
    engine::Application application;
};

TEST_F(ResourcesTest, LoadsByPathAndTypeOrGivesNothing) {
    auto texture = Resources::load<Texture>("Textures/Placeholder");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(Resources::load<Texture>("Textures/Placeholder"), texture) << "loaded once, then shared";
    auto model = Resources::load<Node>("Models/Satellites/Sat01");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name, "Sat01");

    // The requested type is part of the lookup: a model path asked for as a texture gives null,
    // and the reverse. The last three paths step upwards, start at the root or have an empty part,
    // and are refused too.
    struct Case {
        const char* path;
        bool asTexture;
    } missing[] = {{"Textures/None", true},         {"Models/Satellites/Sat01", true},
                   {"Textures/Placeholder", false}, {"../Textures/Placeholder", true},
                   {"/Textures/Placeholder", true}, {"Textures//Placeholder", true}};
    for (const auto& c : missing) {
        const bool found = c.asTexture ? Resources::load<Texture>(c.path) != nullptr
                                       : Resources::load<Node>(c.path) != nullptr;
        EXPECT_FALSE(found) << c.path;
    }
}

TEST_F(ResourcesTest, AsyncRequestCompletesInALaterFrame) {
    auto request = Resources::loadAsync<Node>("Models/Satellites/Sat01");
    // The request must not finish inside the call, even for a small local file.
    EXPECT_FALSE(request->isDone);
    application.runFrame();
    EXPECT_TRUE(request->isDone);
    ASSERT_TRUE(request->asset);
    EXPECT_EQ(request->asset->name, "Sat01");
    auto none = Resources::loadAsync<Node>("Models/Satellites/Nothing");
    application.runFrame();
    EXPECT_TRUE(none->isDone);
    // A missing asset still completes the request; failure shows as a null asset, so waiting code
    // does not hang.
    EXPECT_FALSE(none->asset);
}

TEST_F(ResourcesTest, UnloadUnusedFreesOnlyWhatNothingHolds) {
    // Just the cache holds the texture once this statement ends, while the model has an outside
    // owner as well.
    std::weak_ptr<Texture> dropped = Resources::load<Texture>("Textures/Placeholder");
    auto held = Resources::load<Node>("Models/Satellites/Sat01");
    Resources::unloadUnused();
    EXPECT_FALSE(dropped.expired()) << "freed in a later frame";
    application.runFrame();
    EXPECT_TRUE(dropped.expired());
    // The same pointer comes back, so the held model was kept in the cache and not read again.
    EXPECT_EQ(Resources::load<Node>("Models/Satellites/Sat01"), held);
}

} // namespace
