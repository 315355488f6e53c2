#include "../../engine/assets/GlbBuilder.h"
#include "ARRig.h"
#include "app/ar/ARCameraLens.h"
#include "app/ar/ARPlaneVisualization.h"
#include "app/ar/BounceOnFound.h"
#include "app/ar/FloatingObject.h"
#include "app/ar/UIARPlaneSearch.h"
#include "app/content/DataHandler.h"
#include "app/content/UILoading.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/store/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <thread>
#include <unistd.h>

using namespace artest;
using engine::Vec2;
using engine::Vec3;

namespace {

class ARStatusTest : public ARTest {
protected:
    engine::ui::CanvasGroup* group() const { return status->getComponent<engine::ui::CanvasGroup>(); }

    // Which hint box is shown: "search", "place", "scale", or a list when several are.
    std::string hint() const {
        std::string shown;
        auto add = [&](const engine::ui::RectTransform* box, const char* name) {
            if (box->node().activeSelf()) {
                shown += shown.empty() ? name : std::string("+") + name;
            }
        };
        add(status->searchForPlane, "search");
        add(status->placeModel, "place");
        add(status->scaleViewer, "scale");
        return shown;
    }
    bool resetEnabled() const { return status->resetPositionBtn->interactable(); }
    engine::Node* effect() const {
        for (engine::Node* root : scene->roots()) {
            if (root->name == "PlaneFoundEffect") {
                return root;
            }
        }
        return nullptr;
    }
};

TEST_F(ARStatusTest, TheOverlayLeadsFromSearchingToPlacingToPlaced) {
    engine::Node* orbitCaption = scene->createRoot("OrbitCaption");
    status->orbitOnly = {orbitCaption};
    showModel();
    EXPECT_NEAR(group()->alpha(), 0.0f, 0.0f) << "hidden in the 3D view";
    enterAR();
    EXPECT_FALSE(orbitCaption->activeSelf()) << "the orbit camera's gestures do not apply in AR";
    EXPECT_NEAR(group()->alpha(), app::UIARStatusVisualizer::SHOWN_ALPHA, 1e-6f);
    EXPECT_TRUE(group()->blocksRaycasts);
    EXPECT_EQ(hint(), "search");
    EXPECT_FALSE(resetEnabled());
    auto* search = status->searchForPlane->node().getComponent<app::UIARPlaneSearch>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->spinner->isLoading) << "the spinner turns while a floor is searched for";

    ASSERT_TRUE(runUntil([&] { return status->ArPlaneFound(); }));
    EXPECT_EQ(hint(), "place");
    EXPECT_FALSE(search->spinner->isLoading);
    tap(centre());
    EXPECT_EQ(hint(), "scale");
    EXPECT_TRUE(resetEnabled());

    ASSERT_TRUE(ar->simulatedPlanes().removeAll().ok());
    frames(2);
    EXPECT_EQ(hint(), "search");
    EXPECT_FALSE(resetEnabled());
    EXPECT_EQ(shadows->shadowPlane(), nullptr) << "no floor, no shadow";

    leaveAR();
    EXPECT_NEAR(group()->alpha(), 0.0f, 0.0f);
    EXPECT_FALSE(group()->blocksRaycasts);
    EXPECT_FALSE(status->ArPlaneFound());
    EXPECT_TRUE(orbitCaption->activeSelf());
}

TEST_F(ARStatusTest, ThePhoneLayoutRaisesTheResetButtonAndShowsThePhoneHints) {
    engine::Node& button = status->resetPositionBtn->node();
    auto* reset = button.getComponent<engine::ui::RectTransform>();
    engine::Node* shadowNode = button.parent()->find(button.name + "Shadow");
    ASSERT_NE(shadowNode, nullptr);
    auto* shadow = shadowNode->getComponent<engine::ui::RectTransform>();
    const engine::Vec2 under = shadow->anchoredPosition() - reset->anchoredPosition();
    status->SetupUI(true);
    EXPECT_NEAR(reset->anchoredPosition().y, app::UIARStatusVisualizer::PHONE_RESET_Y, 0.0f);
    EXPECT_NEAR(reset->anchoredPosition().x, 0.0f, 0.0f);
    EXPECT_NEAR(glm::length(shadow->anchoredPosition() - reset->anchoredPosition() - under), 0.0f, 1e-4f)
        << "the drop shadow rises with the button";
    for (engine::Node* n : status->infoBoxesMobile) {
        EXPECT_TRUE(n->activeSelf()) << n->name;
    }
    for (engine::Node* n : status->infoBoxesTablet) {
        EXPECT_FALSE(n->activeSelf()) << n->name;
    }
    status->SetupUI(false);
    EXPECT_FALSE(status->infoBoxesMobile.front()->activeSelf());
    EXPECT_TRUE(status->infoBoxesTablet.front()->activeSelf());
}

// The effect is shown once where the floor is, grows flat while it fades, and is gone after its two
// seconds.
TEST_F(ARStatusTest, ThePlaneFoundEffectGrowsFadesAndGoes) {
    enterARWithFloor();
    frames(1);
    engine::Node* e = effect();
    ASSERT_NE(e, nullptr);
    auto* v = e->getComponent<app::ARPlaneVisualization>();
    EXPECT_NEAR(glm::length(e->transform.position() - Vec3(0.0f, 0.0f, 2.2f)), 0.0f, 1e-5f);
    auto material = e->getComponentInChildren<engine::MeshRenderer>()->sharedMaterial();
    seconds(1.0f);
    const float t = v->timer() / v->duration;
    EXPECT_NEAR(e->transform.localScale().x, engine::math::lerp(v->startRadius, v->endRadius, t), 1e-4f);
    EXPECT_NEAR(e->transform.localScale().y, 1.0f, 0.0f);
    EXPECT_NEAR(material->color.a, 1.0f - v->colorLerp.evaluate(t), 1e-4f);
    seconds(1.1f);
    EXPECT_EQ(effect(), nullptr);
}

TEST_F(ARStatusTest, TheShadowLiesOnTheFloorUnderTheModelAsWideAsItIs) {
    engine::Node* model = showModel();
    EXPECT_FALSE(shadows->LightARView->activeSelf());
    EXPECT_TRUE(shadows->Light3DView->activeSelf());
    enterARWithFloor();
    EXPECT_TRUE(shadows->LightARView->activeSelf());
    EXPECT_FALSE(shadows->Light3DView->activeSelf());
    frames(1);
    EXPECT_EQ(shadows->shadowPlane(), nullptr) << "nothing placed yet";
    tap({650.0f, 300.0f});
    frames(1);
    engine::Node* plane = shadows->shadowPlane();
    ASSERT_NE(plane, nullptr);
    const Vec3 at = models->ActiveModelPosition();
    EXPECT_NEAR(glm::length(plane->transform.position() - Vec3(at.x, 0.0f, at.z)), 0.0f, 1e-5f);
    const float width = plane->transform.localScale().x;
    // The test model is a one-metre cube: its corners reach 0.71 m from its axis.
    EXPECT_NEAR(width, 2.0f * std::sqrt(0.5f) * shadows->shadowSpread, 1e-3f);

    zoom->setActiveScale(2.0f);
    frames(1);
    EXPECT_NEAR(plane->transform.localScale().x, 2.0f * width, 1e-3f) << "the shadow grows with the model";
    EXPECT_TRUE(model->activeInHierarchy());

    // Leaving AR takes the shadow away with the session's floor; the next session starts without it.
    leaveAR();
    EXPECT_EQ(shadows->shadowPlane(), nullptr);
    EXPECT_TRUE(shadows->Light3DView->activeSelf());
    enterAR();
    EXPECT_EQ(shadows->shadowPlane(), nullptr);
}

TEST_F(ARStatusTest, TheHintsBounceInWhenARStarts) {
    auto* bounce = scene->findFirst<app::BounceOnFound>();
    ASSERT_NE(bounce, nullptr);
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    frames(1);
    const float first = bounce->transform().localScale().x;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        peak = std::max(peak, bounce->transform().localScale().x);
    }
    EXPECT_GT(peak, 1.05f) << "it overshoots";
    EXPECT_NEAR(bounce->transform().localScale().x, 1.0f, 0.01f) << "and settles at full size in 0.5 s";
}

} // namespace

namespace {

// Held either way, the camera image spans the same angle along the screen's long side.
TEST(ARCameraLens, TheLongSideSpansTheSameAngleInBothOrientations) {
    const app::ARCameraLens lens;
    auto longSide = [&](int w, int h) {
        const float v = lens.verticalDegrees(w, h) * engine::math::DEG2RAD;
        const float across =
            2.0f * std::atan(std::tan(v * 0.5f) * static_cast<float>(w) / static_cast<float>(h));
        return std::max(v, across) * engine::math::RAD2DEG;
    };
    EXPECT_NEAR(lens.verticalDegrees(1080, 2340), lens.longSideDegrees, 1e-4f);
    EXPECT_NEAR(longSide(1280, 720), lens.longSideDegrees, 1e-3f);
    EXPECT_NEAR(longSide(2048, 1536), lens.longSideDegrees, 1e-3f);
    EXPECT_LT(lens.verticalDegrees(1280, 720), 50.0f);
}

} // namespace

namespace {

// A product archive in the versioned cache, as after an earlier download, so that the viewer loads it the
// way it loads a product: a load start, then the model.
class ARModelLoadTest : public ARStatusTest {
protected:
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("ar-test-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());

    ARModelLoadTest() {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::fs::setPersistentDataPath(dataDir);
        app.add<engine::ComponentRegistry>(engine::ComponentRegistry::declared());
        app.add<engine::ArchiveCache>(dataDir / "ArchiveCache");
        app::ModelInfo record;
        record.assetName = "Alpha";
        record.sku = "ALPHA";
        record.urlPath = "https://catalogue.invalid/models/Alpha_1-4_v1.glb";
        record.version = 1;
        record.size = 1000;
        app::DataHandler::Instance()->modelData = {record};
        test::GlbBuilder b;
        const int mesh = b.addQuadMesh("Panel", -1, 0.5f);
        const nlohmann::json components =
            nlohmann::json::array({{{"type", "IsolationObject"}, {"isRoot", true}}});
        const int root =
            b.addNode({{"name", "AlphaModel"}, {"mesh", mesh}, {"extras", {{"components", components}}}});
        b.addScene({root});
        const auto file = dataDir / "Alpha.glb";
        std::ofstream(file, std::ios::binary) << b.build();
        auto load = app.archiveCache().load(file.string(), 1);
        EXPECT_TRUE(runUntilReal([&] { return load->isDone(); }));
        if (load->archive() != nullptr) {
            load->archive()->unload();
        }
    }
    ~ARModelLoadTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Archives open on a worker thread: frames run until it has reported, however long that takes.
    bool runUntilReal(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(ARModelLoadTest, AModelLoadInARHidesTheOverlayUntilTheModelIsThereAndAsksToPlaceItAgain) {
    engine::Node* first = showModel();
    enterARWithFloor();
    tap(centre());
    ASSERT_TRUE(first->activeSelf());
    ASSERT_EQ(hint(), "scale");

    modelManager->ShowModel(0);
    EXPECT_NEAR(group()->alpha(), 0.0f, 0.0f) << "hidden while the model loads";
    EXPECT_FALSE(models->userPlacedModelInAR());
    ASSERT_TRUE(runUntilReal([&] { return models->arModelAvailable(); }));
    frames(1);
    engine::Node* loaded = models->activeModel();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, "AlphaModel");
    EXPECT_FALSE(loaded->activeSelf()) << "it waits to be placed";
    EXPECT_NEAR(group()->alpha(), app::UIARStatusVisualizer::SHOWN_ALPHA, 1e-6f);
    EXPECT_EQ(hint(), "place");
    EXPECT_TRUE(assistant->arAssistent->isON()) << "the indicator shows where it would go";
    tap(centre());
    EXPECT_TRUE(loaded->activeSelf());
    EXPECT_EQ(hint(), "scale");
}

} // namespace
