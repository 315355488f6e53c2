// The radomes of the demo catalogue, loaded from their archives: each kind (sliding and fading, the animated
// opening top, the instant one) visibly gets out of the way and comes back exactly as it was, and the beam
// shows only while the dome lets it be seen.

#include "app/simulation/AimControl.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SimulationScene.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ik/AimSolver.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/DemoCatalogue.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <map>

namespace {

using engine::Node;

// What each renderer under the dome shows: whether it is drawn, how opaque, and where.
struct Shown {
    bool drawn = false;
    float alpha = 1.0f;
    engine::Vec3 centre{0.0f};
};

std::map<const engine::MeshRenderer*, Shown> domeParts(const app::Radome& radome) {
    std::map<const engine::MeshRenderer*, Shown> out;
    for (auto* r : radome.radome->getComponentsInChildren<engine::MeshRenderer>(true)) {
        Shown s;
        s.drawn = r->isActiveAndEnabled();
        for (const auto& m : r->sharedMaterials()) {
            s.alpha = std::min(s.alpha, m->color.a);
        }
        s.centre = r->worldBounds().center();
        out[r] = s;
    }
    return out;
}

} // namespace

TEST(DemoRadomes, EveryKindGetsOutOfTheWayAndComesBackAsItWas) {
    const auto paths = test::newestDemoArchives();
    if (paths.empty()) {
        GTEST_SKIP() << "the demo catalogue generator is not built";
    }
    int kinds[3] = {0, 0, 0}; // sliding, animated, instant
    for (const auto& path : paths) {
        auto archive = engine::ModelArchive::openFile(path);
        ASSERT_TRUE(archive) << path << ": " << archive.error();
        engine::Application app;
        engine::LogCapture quiet;
        engine::Scene* scene = app.scenes().createScene("Main");
        (void)scene;
        Node* tmpl =
            (*archive)->loadAsset((*archive)->assetNames().front(), engine::ComponentRegistry::declared());
        ASSERT_NE(tmpl, nullptr);
        if (tmpl->getComponent<app::Radome>() == nullptr) {
            continue;
        }
        SCOPED_TRACE(path.filename().string());
        Node* model = Node::instantiate(*tmpl, scene->createRoot("Viewer"));
        auto* radome = model->getComponent<app::Radome>();
        ASSERT_NE(radome->radome, nullptr);
        ++kinds[radome->animatedRadome ? 1 : radome->instant ? 2 : 0];
        app.runFrames(2);
        const auto closed = domeParts(*radome);
        float size = 0.0f;
        for (auto* r : radome->radome->getComponentsInChildren<engine::MeshRenderer>(true)) {
            size = std::max(size, glm::length(r->worldBounds().size()));
        }

        EXPECT_FALSE(radome->IsOpen());
        EXPECT_TRUE(radome->Covers()) << "the closed dome hides the antenna";
        radome->SetOpen(true, 1.0f, 0.0f);
        app.runFrames(120);
        EXPECT_TRUE(radome->IsOpen());
        EXPECT_FALSE(radome->Covers());
        int away = 0;
        for (const auto& [renderer, now] : domeParts(*radome)) {
            const Shown& before = closed.at(renderer);
            const bool moved =
                !now.drawn || now.alpha < 0.05f || glm::length(now.centre - before.centre) > 0.1f * size;
            away += moved ? 1 : 0;
        }
        EXPECT_GT(away, 0) << "opening left every part of the dome where it was";
        if (radome->innards != nullptr) {
            EXPECT_TRUE(radome->innards->activeInHierarchy());
        }

        radome->SetOpen(false, 1.0f, 0.0f);
        app.runFrames(120);
        EXPECT_TRUE(radome->Covers());
        if (radome->innards != nullptr) {
            EXPECT_FALSE(radome->innards->activeInHierarchy());
        }
        for (const auto& [renderer, now] : domeParts(*radome)) {
            const Shown& before = closed.at(renderer);
            EXPECT_EQ(now.drawn, before.drawn) << renderer->node().name;
            EXPECT_NEAR(now.alpha, before.alpha, 1e-3f) << renderer->node().name;
            EXPECT_LT(glm::length(now.centre - before.centre), 1e-3f) << renderer->node().name;
        }
    }
    EXPECT_GT(kinds[0], 0) << "no sliding radome in the demo catalogue";
    EXPECT_GT(kinds[1], 0) << "no animated radome in the demo catalogue";
    EXPECT_GT(kinds[2], 0) << "no instant radome in the demo catalogue";
}

// The radio signal leaves the feed inside the dome: while the closed dome hides the feed it is not drawn
// (it would come out through the shell), and it shows again as the dome opens.
TEST(DemoRadomes, TheBeamIsDrawnOnlyWhileTheDomeLetsItBeSeen) {
    const auto paths = test::newestDemoArchives();
    if (paths.empty()) {
        GTEST_SKIP() << "the demo catalogue generator is not built";
    }
    int checked = 0;
    for (const auto& path : paths) {
        auto archive = engine::ModelArchive::openFile(path);
        ASSERT_TRUE(archive) << path << ": " << archive.error();
        engine::Application app;
        engine::LogCapture quiet;
        engine::Scene* scene = app.scenes().createScene("Main");
        app::addSimulationNodes(*scene);
        Node* tmpl =
            (*archive)->loadAsset((*archive)->assetNames().front(), engine::ComponentRegistry::declared());
        ASSERT_NE(tmpl, nullptr);
        if (tmpl->getComponent<app::Radome>() == nullptr ||
            tmpl->getComponentInChildren<engine::AimSolver>(true) == nullptr) {
            continue;
        }
        SCOPED_TRACE(path.filename().string());
        Node* model = Node::instantiate(*tmpl, scene->createRoot("Viewer"));
        app.runFrame();
        app::AimControl* aim = app::AimControl::Instance;
        ASSERT_NE(aim, nullptr);
        ASSERT_NE(aim->radioSignal, nullptr);
        aim->SetActive(true);
        int frames = 0;
        while (!aim->radioSignal->isPlaying() && frames++ < 60 * 30) {
            app.runFrame();
        }
        ASSERT_TRUE(aim->radioSignal->isPlaying()) << "the beam never came on target";
        EXPECT_FALSE(aim->radioSignal->isActiveAndEnabled()) << "drawn through the closed dome";
        auto* radome = model->getComponent<app::Radome>();
        radome->SetOpen(true, 1.0f, 0.0f);
        app.runFrames(2);
        EXPECT_TRUE(aim->radioSignal->isActiveAndEnabled()) << "not drawn as the dome opens";
        radome->SetOpen(false, 1.0f, 0.0f);
        app.runFrames(120);
        EXPECT_FALSE(aim->radioSignal->isActiveAndEnabled());
        EXPECT_TRUE(aim->radioSignal->isPlaying()) << "still on target: only its drawing stops";
        EXPECT_TRUE(aim->radioSignal->particles().empty());
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
