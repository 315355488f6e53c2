// Every product of the demo catalogue, placed by the model manager in the viewer as the main scene has it,
// at phone, tablet and desktop sizes: from its first frame the drawn model lies inside the screen with a
// margin, also as the idle spin turns it, and fills a fair part of it, its surroundings (the sea under the
// ship) left out of the fit.

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/scenes/SceneViewer.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/ModelFraming.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/Scenery.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"
#include "tests/support/DemoCatalogue.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using engine::Vec2;
using engine::Vec3;

struct ScreenSize {
    const char* name;
    int width;
    int height;
    float dpi;
};

constexpr ScreenSize SIZES[] = {
    {"phone 1080x1920", 1080, 1920, 400.0f},
    {"phone 1080x2340", 1080, 2340, 420.0f},
    {"tablet 2048x1536", 2048, 1536, 264.0f},
    {"desktop 1280x800", 1280, 800, 96.0f},
};

// Where the model's drawn vertices land on the screen, in pixels: lower left and upper right.
std::pair<Vec2, Vec2> projected(engine::Node& model, const engine::Camera& camera) {
    Vec2 lo{1e9f};
    Vec2 hi{-1e9f};
    const engine::Mat4 toWorld = model.transform.localToWorld();
    for (const Vec3& p : app::ModelFraming::localPoints(model)) {
        const Vec3 s = camera.worldToScreenPoint(Vec3(toWorld * engine::Vec4(p, 1.0f)));
        EXPECT_GT(s.z, 0.0f) << "a part of the model is behind the camera";
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    }
    return {lo, hi};
}

} // namespace

TEST(DemoFraming, EveryProductIsFramedInsideTheScreenFromItsFirstFrameAtEverySize) {
    const auto paths = test::newestDemoArchives();
    if (paths.empty()) {
        GTEST_SKIP() << "the demo catalogue generator is not built";
    }
    int scenery = 0;
    for (const auto& path : paths) {
        auto archive = engine::ModelArchive::openFile(path);
        ASSERT_TRUE(archive) << path << ": " << archive.error();
        for (const ScreenSize& size : SIZES) {
            SCOPED_TRACE(testing::Message() << path.filename().string() << " on a " << size.name);
            engine::Application app;
            engine::Screen::setSize(size.width, size.height);
            engine::Screen::setDpi(size.dpi);
            engine::LogCapture quiet; // the component isolation's types are not declared yet
            app.add<engine::InputSystem>();
            app.add<engine::ui::UISystem>();
            app.add<engine::ComponentRegistry>(engine::ComponentRegistry::declared());
            engine::Scene* scene = app.scenes().createScene("Main");
            engine::Node* services = scene->createRoot("Services");
            services->addComponent<app::AssetBundleAPI>();
            services->addComponent<app::DataHandler>();
            app::addViewerNodes(*scene);
            app.runFrames(2);
            auto* models = app::ModelManager::Instance();
            ASSERT_NE(models, nullptr);
            models->InstantiateModel(app::ModelInfo{}, 1, true, **archive);
            ASSERT_NE(models->ActiveModel, nullptr);
            app.runFrame();
            const auto* camera = app::CameraManager::Instance()->orbitCamera;
            ASSERT_NE(camera, nullptr);

            const float w = static_cast<float>(size.width);
            const float h = static_cast<float>(size.height);
            // The layout asks for a tenth of the shorter side; half of that must stay free on every side.
            const float margin = 0.05f * std::min(w, h);
            auto* orbit = app::CameraManager::Instance()->OrbitCam();
            // As shown, and as the idle spin turns it.
            for (float turn : {0.0f, 90.0f, 180.0f, 270.0f}) {
                SCOPED_TRACE(testing::Message() << "turned by " << turn << " degrees");
                const engine::Vec3 rot = orbit->rot;
                orbit->rot.x += turn;
                orbit->ApplyTransform();
                const auto [lo, hi] = projected(*models->ActiveModel, *camera);
                orbit->rot = rot;
                orbit->ApplyTransform();
                EXPECT_GE(lo.x, margin);
                EXPECT_GE(lo.y, margin);
                EXPECT_LE(hi.x, w - margin);
                EXPECT_LE(hi.y, h - margin);
                if (turn == 0.0f) {
                    EXPECT_TRUE(hi.x - lo.x > 0.5f * w || hi.y - lo.y > 0.5f * h)
                        << "the model fills " << (hi.x - lo.x) / w << " of the width and "
                        << (hi.y - lo.y) / h << " of the height";
                }
            }
            scenery += models->ActiveModel->getComponentsInChildren<app::Scenery>(true).empty() ? 0 : 1;
            app.scenes().unloadAll();
        }
    }
    EXPECT_GT(scenery, 0) << "the ship's sea is marked as scenery in its archive";
}
