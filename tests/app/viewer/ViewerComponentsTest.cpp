/*
 * Each test builds a small scene on the shared rig, adds one viewer component, runs a few frames
 * and checks what the component did to its node. The material tests compare two objects: the
 * shared material, which must keep its values, and the renderer's own copy, which takes the
 * change. The camera tests check which way a label faces and which camera node is active. Fields
 * are set before the first frame that uses them, so the order of creation, assignment and frames
 * matters in all of them.
 */
#include "../../engine/assets/GlbBuilder.h"
#include "ViewerRig.h"
#include "app/viewer/LookAtCamera.h"
#include "app/viewer/MaterialTexture.h"
#include "app/viewer/OffsetTiling.h"
#include "app/viewer/TemporaryCameraWorkaround.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

#include <glm/geometric.hpp>

using namespace viewertest;
using engine::Node;
using engine::Vec3;
using nlohmann::json;

namespace {
class ViewerComponentsTest : public ViewerTest {};
} // namespace

TEST_F(ViewerComponentsTest, MaterialTextureChangesOnlyTheRenderersCopyOfTheArchiveMaterial) {
    // A display whose "Screen" material gets the archive's second texture and a glossy finish.
    test::GlbBuilder b;
    // The images get different first arguments, 2 and 3, so they are not the same picture. Texture
    // i points to image i, so index 1 in the component data below means the second image.
    for (int i = 0; i < 2; ++i) {
        const auto png = engine::ImageCodec::encodePng(engine::Image::filled(2 + i, 2, 4, 9, 9, 9));
        b.doc["images"].push_back({{"bufferView", b.addView(png.value())}, {"mimeType", "image/png"}});
        b.doc["textures"].push_back({{"source", i}});
    }
    b.doc["materials"].push_back({{"name", "Housing"}});
    b.doc["materials"].push_back({{"name", "Screen"}});
    const int housing = b.addQuadMesh("Housing", 0);
    // The mesh's one primitive is copied and the copy is pointed at material 1. The renderer then
    // has two material slots, Housing at 0 and Screen at 1, which is why the checks below use
    // index 1.
    b.doc["meshes"][housing]["primitives"].push_back(b.doc["meshes"][housing]["primitives"][0]);
    b.doc["meshes"][housing]["primitives"][1]["material"] = 1;
    const json components = json::array({{{"type", "MaterialTexture"},
                                          {"texture", 1},
                                          {"metallic", 0.2},
                                          {"smoothness", 0.85},
                                          {"mat", "Screen"}}});
    const int root =
        b.addNode({{"name", "Display"}, {"mesh", housing}, {"extras", {{"components", components}}}});
    b.addScene({root});
    auto opened = engine::ModelArchive::open(b.build());
    ASSERT_TRUE(opened.ok()) << opened.error();
    loader->ActiveAssetBundle = opened.value();

    Node* display = Node::instantiate(*opened.value()->loadAsset("Display", app.components()), nullptr);
    auto* renderer = display->getComponent<engine::MeshRenderer>();
    // Taken before the first frame and held by value, this list still points to the archive's
    // materials after the component has swapped slot 1 for its own instance.
    const auto shared = renderer->sharedMaterials();
    frames(1);
    auto* texturer = display->getComponent<app::MaterialTexture>();
    ASSERT_NE(texturer->instanceMat, nullptr);
    EXPECT_EQ(texturer->instanceMat->name, "Screen (Instance)");
    EXPECT_EQ(renderer->sharedMaterials()[1], texturer->instanceMat);
    EXPECT_EQ(texturer->instanceMat->mainTexture, opened.value()->textures()[1]);
    EXPECT_NEAR(texturer->instanceMat->smoothness, 0.85f, 1e-6f);
    EXPECT_NEAR(texturer->instanceMat->metallic, 0.2f, 1e-6f);
    // The archive's own material, which other copies share, is left alone.
    EXPECT_EQ(shared[1]->name, "Screen");
    EXPECT_NE(shared[1]->mainTexture, texturer->instanceMat->mainTexture);
}

TEST_F(ViewerComponentsTest, OffsetTilingScrollsTheLineTextureByTheFractionOfTravel) {
    Node* n = Node::create("Link");
    auto* line = n->addComponent<engine::LineRenderer>();
    auto dash = std::make_shared<engine::Material>("Dash");
    line->setSharedMaterial(dash);
    auto* scroll = n->addComponent<app::OffsetTiling>();
    scroll->speed = 0.7f;
    frames(3);
    // The offset is the fractional part of speed times clock time: at 2 s, 0.7 * 2 = 1.4 gives
    // 0.4. The clock is read after the frames have run, so it matches the last update.
    const float expected = engine::math::fract(0.7f * static_cast<float>(engine::Time::time()));
    EXPECT_NEAR(line->material()->mainTextureOffset.x, expected, 1e-5f);
    EXPECT_NEAR(line->material()->mainTextureOffset.y, 0.0f, 0.0f);
    // The line scrolls its own copy; the shared material stays put.
    EXPECT_EQ(dash->mainTextureOffset, engine::Vec2(0.0f));
    // Past a whole texture width the offset starts again from 0.
    seconds(1.5f);
    // The 1.5 s are 60 frames and add 0.7 * 1.5 = 1.05 to the product, so it has passed 1 whatever
    // the clock read before, and the wrap is really exercised.
    EXPECT_LT(line->material()->mainTextureOffset.x, 1.0f);
    EXPECT_NEAR(line->material()->mainTextureOffset.x,
                engine::math::fract(0.7f * static_cast<float>(engine::Time::time())), 1e-5f);
}

TEST_F(ViewerComponentsTest, LookAtCameraFacesWhicheverCameraIsActive) {
    Node* arNode = Node::create("ArCamera");
    arNode->transform.setPosition({5.0f, 1.0f, 0.0f});
    auto* arCamera = arNode->addComponent<engine::Camera>();
    surroundings->ar = arCamera;
    cameras->arCamera = arCamera;
    Node* label = Node::create("Label");
    label->transform.setPosition({0.0f, 1.0f, 0.0f});
    label->addComponent<app::LookAtCamera>();
    // The dot product of two unit vectors is 1 only when they point the same way, so the label's
    // forward axis must point at the camera and not away from it. For the AR camera the wanted
    // direction is (5, 1, 0) - (0, 1, 0), normalized to (1, 0, 0).
    const auto facing = [&](const Node& cameraNode) {
        return glm::dot(label->transform.forward(),
                        glm::normalize(cameraNode.transform.position() - label->transform.position()));
    };
    frames(1);
    EXPECT_NEAR(facing(camera->node()), 1.0f, 1e-4f);
    // The label is not told about the switch. It has one frame to pick up the new camera and turn.
    cameras->ToggleCameraSettings(app::CameraMode::ar, true);
    frames(1);
    EXPECT_NEAR(facing(*arNode), 1.0f, 1e-4f);
}

TEST_F(ViewerComponentsTest, TemporaryCameraWorkaroundHandsOverAtCreation) {
    Node* other = Node::create("OtherCamera");
    auto* otherCamera = other->addComponent<engine::Camera>();
    // Starting inactive makes the later check meaningful: only the handover can have switched this
    // node on.
    other->setActive(false);
    // Built inactive so that the field is set before the node comes to life, as a scene has it.
    Node* own = Node::create("StartCamera");
    own->setActive(false);
    own->addComponent<engine::Camera>();
    own->addComponent<app::TemporaryCameraWorkaround>()->otherCam = otherCamera;
    own->setActive(true);
    // No frame runs between activation and these checks, so the handover has to be complete by the
    // time setActive returns.
    EXPECT_TRUE(other->activeSelf());
    EXPECT_FALSE(own->activeSelf());
}
