// The demo catalogue's archives as the viewer loads them: every component type the viewer and the
// simulation play is known, the sea under the ship moves by its texture and the data cable's dashes run.

#include "app/viewer/OffsetTiling.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/LineRenderer.h"
#include "tests/support/DemoCatalogue.h"

#include <gtest/gtest.h>

namespace {

using engine::Node;

} // namespace

TEST(DemoContent, TheSeaAndTheDataCableScrollTheirTexturesAndNothingTheyCarryIsUnknown) {
    const auto paths = test::newestDemoArchives();
    if (paths.empty()) {
        GTEST_SKIP() << "the demo catalogue generator is not built";
    }
    int scrolled = 0;
    for (const auto& path : paths) {
        SCOPED_TRACE(path.filename().string());
        auto archive = engine::ModelArchive::openFile(path);
        ASSERT_TRUE(archive) << path << ": " << archive.error();
        engine::Application app;
        engine::Scene* scene = app.scenes().createScene("Main");
        engine::LogCapture log;
        Node* tmpl =
            (*archive)->loadAsset((*archive)->assetNames().front(), engine::ComponentRegistry::declared());
        ASSERT_NE(tmpl, nullptr);
        for (const char* type : {"Animator", "LineRenderer", "Scenery", "OffsetTiling"}) {
            EXPECT_FALSE(log.contains(std::string("unknown component type \"") + type))
                << type << " is not declared";
        }
        Node* model = Node::instantiate(*tmpl, scene->createRoot("Viewer"));
        auto* tiling = model->getComponentInChildren<app::OffsetTiling>(true);
        if (tiling == nullptr) {
            continue;
        }
        // What scrolls: the line on the node, else the textured meshes below it.
        std::vector<std::shared_ptr<engine::Material>> surfaces;
        if (auto* line = tiling->node().getComponent<engine::LineRenderer>()) {
            ASSERT_NE(line->sharedMaterial(), nullptr) << "the line's material, named in the archive";
            app.runFrames(2);
            surfaces.push_back(line->material());
        } else {
            app.runFrames(2);
            for (auto* renderer : tiling->node().getComponentsInChildren<engine::MeshRenderer>(true)) {
                for (const auto& m : renderer->sharedMaterials()) {
                    if (m->mainTexture != nullptr) {
                        surfaces.push_back(m);
                    }
                }
            }
        }
        ASSERT_FALSE(surfaces.empty());
        const float before = surfaces.front()->mainTextureOffset.x;
        app.runFrames(30);
        EXPECT_NE(surfaces.front()->mainTextureOffset.x, before) << tiling->node().name << " does not move";
        for (const auto& m : (*archive)->materials()) {
            EXPECT_EQ(m->mainTextureOffset, engine::Vec2(0.0f)) << "the archive's own material " << m->name;
        }
        ++scrolled;
    }
    EXPECT_GE(scrolled, 2) << "the ship's sea and the below-deck unit's cable";
}
