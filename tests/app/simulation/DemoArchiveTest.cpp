#include "app/simulation/AimControl.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/simulation/ShakerRig.h"
#include "app/simulation/SimulationScene.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ik/AimSolver.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/DemoCatalogue.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fsys = std::filesystem;
using engine::Node;

} // namespace

// Every tracking antenna of the demo catalogue, loaded from its archive, turns from rest onto the default
// satellite and the outermost band satellites of the main scene and holds each under the heavy sea.
TEST(DemoArchives, TrackingAntennasReachAndHoldTheSceneSatellitesUnderTheHeavySea) {
    const auto paths = test::demoArchives();
    if (paths.empty()) {
        GTEST_SKIP() << "the demo catalogue generator is not built";
    }
    // Read at once: the simulation below takes a while, and the files are not needed after opening.
    std::vector<std::pair<fsys::path, std::shared_ptr<engine::ModelArchive>>> archives;
    for (const fsys::path& path : paths) {
        auto archive = engine::ModelArchive::openFile(path);
        ASSERT_TRUE(archive) << path << ": " << archive.error();
        archives.emplace_back(path, *archive);
    }
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::declared();
    int tracked = 0;
    for (auto& [path, archive] : archives) {
        for (const std::string& name : archive->assetNames()) {
            for (int satellite : {0, 1, 6}) {
                engine::Application app;
                engine::LogCapture quiet; // unknown viewer components are logged and skipped
                engine::Scene* scene = app.scenes().createScene("Main");
                app::addSimulationNodes(*scene);
                Node* tmpl = archive->loadAsset(name, registry);
                ASSERT_NE(tmpl, nullptr);
                if (tmpl->getComponentInChildren<app::AimControl>(true) == nullptr ||
                    tmpl->getComponentInChildren<engine::AimSolver>(true) == nullptr) {
                    break; // not a tracking antenna
                }
                // Antennas without a ship of their own stand on a test ship.
                const bool ownRig = tmpl->getComponentInChildren<app::ShakerRig>(true) != nullptr;
                Node* ship = Node::create("TestShip");
                if (!ownRig) {
                    ship->addComponent<app::ShakerRig>();
                }
                Node* model = Node::instantiate(*tmpl, ship);
                app::ShakerRig* rig = app::ShakerRig::Instance;
                app::AimControl* aim = app::AimControl::Instance;
                ASSERT_NE(aim, nullptr);
                ASSERT_TRUE(aim->node().isChildOf(model));
                app.runFrame();
                app::SatelliteTarget* targets = app::SatelliteTarget::Instance();
                Node* sat =
                    satellite == 0 ? app::SatelliteTarget::Target : targets->satelliteTargets[satellite - 1];
                targets->SetSatelliteAsTarget(sat);
                SCOPED_TRACE(testing::Message() << path.filename().string() << ", satellite " << sat->name);

                rig->speed = 13.0f;
                rig->SetActive(true);
                aim->SetActive(true);
                auto error = [&] {
                    return engine::math::angle(aim->tip->transform.forward(),
                                               sat->transform.position() - aim->tip->transform.position());
                };
                int frame = 0;
                while (!aim->aimSolver->enabled() && frame < 60 * 30) {
                    app.runFrame();
                    ++frame;
                }
                ASSERT_TRUE(aim->aimSolver->enabled()) << "no hand-over to the fine solver within 30 s";
                int within = 0;
                const int total = 60 * 5;
                for (int i = 0; i < total; ++i) {
                    app.runFrame();
                    within += error() < 1.0f ? 1 : 0;
                }
                EXPECT_GE(within, total * 99 / 100);
                if (aim->radioSignal != nullptr) {
                    EXPECT_TRUE(aim->radioSignal->isPlaying());
                }
                ++tracked;
                app.scenes().unloadAll();
            }
        }
        archive->unload();
    }
    EXPECT_GT(tracked, 0);
}
