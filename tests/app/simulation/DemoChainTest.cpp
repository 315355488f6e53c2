#include "AntennaRig.h"
#include "app/simulation/SimulationScene.h"
#include "engine/core/Node.h"

using namespace simtest;

// The demo catalogue's two pedestal kinds (a three-axis stabilised antenna on deck, and a two-axis terminal
// on a mast top, offset from the ship's pivot) must reach every satellite of the main scene and hold it under
// the heavy sea.
TEST(DemoChains, ReachAndHoldEverySatelliteOfTheSceneUnderTheHeavySea) {
    struct Chain {
        const char* name;
        bool crossLevel;
        engine::Vec3 mount;
    };
    const Chain chains[] = {{"deck, three axes", true, {0.0f, 0.5f, 0.0f}},
                            {"mast top, two axes", false, {-0.6f, 1.13f, 0.0f}}};
    for (const Chain& chain : chains) {
        for (int satellite = 0; satellite < 7; ++satellite) {
            engine::Application app;
            engine::Scene* scene = app.scenes().createScene("Main");
            app::addSimulationNodes(*scene);
            AntennaOptions options;
            options.ownTarget = false;
            options.crossLevel = chain.crossLevel;
            options.mount = chain.mount;
            AntennaRig antenna(*scene, options);
            app.runFrame(); // AimControl's start aims at the default target; the choice comes after it
            app::SatelliteTarget* targets = app::SatelliteTarget::Instance();
            ASSERT_NE(targets, nullptr);
            // 0 is the default target, then the band satellites.
            engine::Node* sat =
                satellite == 0 ? app::SatelliteTarget::Target : targets->satelliteTargets[satellite - 1];
            targets->SetSatelliteAsTarget(sat);
            antenna.satellite = sat;
            SCOPED_TRACE(testing::Message() << chain.name << ", satellite " << sat->name);

            antenna.rig->speed = 13.0f;
            antenna.rig->SetActive(true);
            antenna.aim->SetActive(true);
            int frame = 0;
            while (!antenna.solver->enabled() && frame < 60 * 30) {
                app.runFrame();
                ++frame;
            }
            ASSERT_TRUE(antenna.solver->enabled()) << "no hand-over to the fine solver within 30 s";
            int within = 0;
            const int total = 60 * 10;
            for (int i = 0; i < total; ++i) {
                app.runFrame();
                within += antenna.beamError() < 1.0f ? 1 : 0;
            }
            EXPECT_GE(within, total * 99 / 100);
            app.scenes().unloadAll();
        }
    }
}
