// The satellite view of the demo's tracking antennas, in the main scene's viewer and simulation: the key
// flips to the satellite the antenna tracks, which is drawn large and framed on the screen with its name
// under it, and flips back to the antenna as it was framed.

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/scenes/SceneViewer.h"
#include "app/simulation/AimControl.h"
#include "app/simulation/FlipToSatellite.h"
#include "app/simulation/Radome.h"
#include "app/simulation/SatelliteCanvasGroup.h"
#include "app/simulation/SatelliteDisplay.h"
#include "app/simulation/SimulationScene.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ModelFraming.h"
#include "app/viewer/ModelManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/assets/ResourceLoaders.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/ik/AimSolver.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/DemoCatalogue.h"

#include <gtest/gtest.h>

namespace {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

constexpr int W = 1280;
constexpr int H = 800;

// The share of the screen the drawn points of node cover, or -1 when one falls outside the screen.
float coverage(Node& node, const engine::Camera& camera) {
    Vec2 lo{1e9f};
    Vec2 hi{-1e9f};
    const engine::Mat4 toWorld = node.transform.localToWorld();
    for (const Vec3& p : app::ModelFraming::localPoints(node)) {
        const Vec3 s = camera.worldToScreenPoint(Vec3(toWorld * engine::Vec4(p, 1.0f)));
        if (s.z <= 0.0f) {
            return -1.0f;
        }
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    }
    if (lo.x < 0.0f || lo.y < 0.0f || hi.x > W || hi.y > H) {
        return -1.0f;
    }
    return std::max((hi.x - lo.x) / W, (hi.y - lo.y) / H);
}

} // namespace

TEST(DemoSatelliteView, TheFlipShowsTheTrackedSatelliteFramedAndNamedAndBack) {
    const auto paths = test::newestDemoArchives();
    if (paths.empty() || engine::Resources::load<Node>("Models/Satellites/Satellite") == nullptr) {
        GTEST_SKIP() << "the demo catalogue generator (and the satellites it writes) is not built";
    }
    engine::Resources::clear();
    int flipped = 0;
    for (const auto& path : paths) {
        auto archive = engine::ModelArchive::openFile(path);
        ASSERT_TRUE(archive) << path << ": " << archive.error();
        engine::Application app;
        engine::LogCapture quiet;
        engine::Screen::setSize(W, H);
        app.add<engine::InputSystem>();
        app.add<engine::ui::UISystem>();
        app.add<engine::ComponentRegistry>(engine::ComponentRegistry::declared());
        engine::Scene* scene = app.scenes().createScene("Main");
        Node* services = scene->createRoot("Services");
        services->addComponent<app::AssetBundleAPI>();
        services->addComponent<app::DataHandler>();
        app::addViewerNodes(*scene);
        app::addSimulationNodes(*scene);
        app.runFrames(2);
        auto* models = app::ModelManager::Instance();
        models->InstantiateModel(app::ModelInfo{}, 1, true, **archive);
        app::AimControl* aim = app::AimControl::Instance;
        if (aim == nullptr || aim->aimSolver == nullptr) {
            app.scenes().unloadAll();
            continue;
        }
        SCOPED_TRACE(path.filename().string());
        app.runFrame(); // the antenna's start aims at the scene's default target
        aim->SetActive(true);
        if (app::Radome* dome = app::Radome::Instance) {
            dome->SetOpen(true, 1.0f, 0.0f); // the beam leaves through an open dome only
        }
        int frames = 0;
        while ((aim->radioSignal == nullptr || !aim->radioSignal->isPlaying()) && frames++ < 60 * 30) {
            app.runFrame();
        }
        ASSERT_TRUE(aim->radioSignal->isPlaying()) << "the antenna never locked on";
        const auto* camera = app::CameraManager::Instance()->orbitCamera;
        Node* antenna = models->ActiveModel->child(0);

        auto* flip = app::FlipToSatellite::Instance.get();
        ASSERT_NE(flip, nullptr);
        flip->InstaFlip();
        app.runFrames(30);
        EXPECT_TRUE(flip->flipped);
        EXPECT_FALSE(antenna->activeInHierarchy());
        app::SatelliteDisplay* display = app::SatelliteDisplay::Instance;
        ASSERT_NE(display, nullptr);
        ASSERT_NE(display->model(), nullptr);
        EXPECT_TRUE(display->model()->activeInHierarchy());
        const float satellite = coverage(*display->model(), *camera);
        EXPECT_GT(satellite, 0.5f) << "the satellite is not framed on the screen";
        const app::SatelliteCanvasGroup* name = nullptr;
        for (Node* root : scene->roots()) {
            name = name != nullptr ? name : root->getComponentInChildren<app::SatelliteCanvasGroup>(true);
        }
        ASSERT_NE(name, nullptr);
        EXPECT_FLOAT_EQ(name->captionGroup->alpha(), 1.0f);
        EXPECT_EQ(name->captionText->text, display->displayName());
        EXPECT_FALSE(name->captionText->text.empty());

        flip->InstaFlip();
        app.runFrames(2);
        EXPECT_FALSE(flip->flipped);
        EXPECT_TRUE(antenna->activeInHierarchy());
        EXPECT_GT(coverage(*models->ActiveModel, *camera), 0.4f) << "the antenna is not framed again";
        EXPECT_FLOAT_EQ(name->captionGroup->alpha(), 0.0f);
        ++flipped;
        app.scenes().unloadAll();
    }
    EXPECT_GT(flipped, 0);
}
