#include "engine/render/ClipPlaneFit.h"

#include "RenderFixture.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Primitives.h"
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;

namespace {

// A camera at (0, 2, -10) looking along +z, as the renderer sees it.
Mat4 viewMatrix() {
    return glm::lookAtRH(Vec3{0, 2, -10}, Vec3{0, 2, 0}, Vec3{0, 1, 0});
}

Bounds box(Vec3 min, Vec3 max) {
    Bounds b;
    b.encapsulate(min);
    b.encapsulate(max);
    return b;
}

std::shared_ptr<Material> unlitColour(Color c) {
    auto m = std::make_shared<Material>("Flat", "Unlit");
    m->color = c;
    return m;
}

} // namespace

TEST(ClipPlaneFit, ReadsAndReplacesThePlanesOfStandardProjections) {
    struct Case {
        const char* name;
        Mat4 projection;
        ClipRange planes;
    } cases[] = {
        {"perspective", math::perspective(40.0f, 1.5f, 0.02f, 500.0f), {0.02f, 500.0f}},
        {"off-centre frustum", glm::frustumRH_NO(-0.1f, 0.3f, -0.2f, 0.1f, 0.5f, 80.0f), {0.5f, 80.0f}},
        {"orthographic", math::orthographic(5.0f, 1.5f, -2.0f, 30.0f), {-2.0f, 30.0f}},
    };
    for (const Case& c : cases) {
        const auto read = ClipPlaneFit::planes(c.projection);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_NEAR(read->nearPlane, c.planes.nearPlane, 1e-3f * std::abs(c.planes.nearPlane) + 1e-4f)
            << c.name;
        EXPECT_NEAR(read->farPlane, c.planes.farPlane, 1e-3f * c.planes.farPlane) << c.name;

        const Mat4 moved = ClipPlaneFit::withPlanes(c.projection, {3.0f, 7.0f});
        const auto again = ClipPlaneFit::planes(moved);
        ASSERT_TRUE(again.has_value()) << c.name;
        EXPECT_NEAR(again->nearPlane, 3.0f, 1e-3f) << c.name;
        EXPECT_NEAR(again->farPlane, 7.0f, 1e-3f) << c.name;
        // Only depth changes: a point lands on the same spot of the screen.
        const Vec4 p{0.4f, -0.3f, -5.0f, 1.0f};
        const Vec4 a = c.projection * p;
        const Vec4 b = moved * p;
        EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-5f) << c.name;
        EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-5f) << c.name;
    }
    // A matrix that is neither is left alone.
    Mat4 skewed = math::perspective(40.0f, 1.5f, 0.1f, 100.0f);
    skewed[0][2] = 0.3f;
    EXPECT_FALSE(ClipPlaneFit::planes(skewed).has_value());
    EXPECT_EQ(ClipPlaneFit::withPlanes(skewed, {1.0f, 2.0f}), skewed);
}

TEST(ClipPlaneFit, FitsTheVisiblePartOfWhatIsAdded) {
    const Mat4 projection = math::perspective(40.0f, 1.5f, 0.02f, 500.0f);
    struct Case {
        const char* name;
        std::vector<Bounds> boxes;
        float nearMin, nearMax, farMin, farMax;
    } cases[] = {
        // A model 9 to 11 units in front.
        {"model", {box({-1, 1, -1}, {1, 3, 1})}, 8.7f, 9.0f, 11.0f, 11.3f},
        // Something behind the camera or off to the side does not widen the range.
        {"hidden extras",
         {box({-1, 1, -1}, {1, 3, 1}), box({-1, 1, -30}, {1, 3, -20}), box({80, 1, 0}, {90, 3, 5})},
         8.7f,
         9.0f,
         11.0f,
         11.3f},
        // A floor reaching under the camera: the near plane goes to where the view meets it (the lower
        // edge of a 40 degree view from 2 units up reaches it about 5.5 units ahead), not to the camera.
        {"floor under the camera", {box({-50, 0, -50}, {50, 0, 50})}, 5.0f, 5.6f, 59.0f, 62.0f},
        // Nothing visible: the projection's own planes.
        {"nothing", {box({-1, 1, -30}, {1, 3, -20})}, 0.02f, 0.0201f, 499.9f, 500.5f},
        // Beyond the far plane: the range stops there.
        {"past the far plane", {box({-1, 1, 400}, {1, 3, 600})}, 409.0f, 410.5f, 499.9f, 500.5f},
    };
    for (const Case& c : cases) {
        ClipPlaneFit fit(viewMatrix(), projection);
        for (const Bounds& b : c.boxes) {
            fit.add(b);
        }
        const ClipRange r = fit.range();
        EXPECT_GE(r.nearPlane, c.nearMin) << c.name;
        EXPECT_LE(r.nearPlane, c.nearMax) << c.name;
        EXPECT_GE(r.farPlane, c.farMin) << c.name;
        EXPECT_LE(r.farPlane, c.farMax) << c.name;
    }
}

// Two surfaces 5 mm apart, 60 units away, drawn nearer first: with the camera's own planes (0.01 to 10000)
// the depth buffer cannot tell them apart and the farther one shows through; fitted, the nearer one wins.
TEST_F(RenderTest, FittedClipPlanesKeepCloseSurfacesApart) {
    struct Case {
        ClipPlanes mode;
        bool fights;
    } cases[] = {{ClipPlanes::FitToScene, false}, {ClipPlanes::Fixed, true}};
    Camera* cam = addCamera({0, 0, 0, 1}, 60.0f);
    cam->nearClipPlane = 0.01f;
    cam->farClipPlane = 10000.0f;
    addMesh(Primitives::quad(30.0f, 30.0f), unlitColour({1, 0, 0, 1}), {0, 0, 0}, {0, 0, 10});
    addMesh(Primitives::quad(30.0f, 30.0f), unlitColour({0, 1, 0, 1}), {0, 0, 0.005f}, {0, 0, 10});
    ClipRange seen;
    renderer->addCameraPass(0, [&](const RenderView& v) { seen = {v.nearClip, v.farClip}; });
    for (const Case& c : cases) {
        cam->clipPlanes = c.mode;
        const Image img = shot();
        int green = 0;
        for (int y = H / 4; y < 3 * H / 4; ++y) {
            for (int x = W / 4; x < 3 * W / 4; ++x) {
                green += pixel(img, x, y).g > 128 ? 1 : 0;
            }
        }
        EXPECT_EQ(green > 0, c.fights) << green << " green pixels";
        if (c.mode == ClipPlanes::Fixed) {
            EXPECT_NEAR(seen.nearPlane, 0.01f, 1e-4f);
            EXPECT_NEAR(seen.farPlane, 10000.0f, 1.0f);
        } else {
            EXPECT_GT(seen.nearPlane, 55.0f);
            EXPECT_LT(seen.farPlane, 65.0f);
        }
    }
}

// A camera pass draws a red quad 100 units away, far behind the cube that the planes are fitted to, with
// the depth test on: it must be kept (at the far depth) and still be hidden where the cube is in front.
TEST_F(RenderTest, CameraPassesDrawBeyondTheFittedPlanes) {
    addCamera({0, 0, 0, 1});
    addMesh(Primitives::cube(1.0f), unlitColour({1, 1, 1, 1}));
    ShaderProgram program;
    gpu::StreamBuffer stream;
    const int pass = renderer->addCameraPass(0, [&](const RenderView& v) {
        if (!program.valid()) {
            auto built = ShaderProgram::build("test", shaders::MESH_VS, shaders::UNLIT_FS);
            ASSERT_TRUE(built.ok()) << built.error();
            program = std::move(built.value());
        }
        EXPECT_LT(v.farClip, 10.0f);
        const float z = 100.0f;
        const float s = 60.0f;
        const Vec3 n{0, 0, -1};
        const Color c{1, 1, 1, 1};
        const gpu::StreamVertex quad[6] = {
            {{-s, -s, z}, n, {0, 0}, c}, {{s, -s, z}, n, {1, 0}, c}, {{s, s, z}, n, {1, 1}, c},
            {{-s, -s, z}, n, {0, 0}, c}, {{s, s, z}, n, {1, 1}, c},  {{-s, s, z}, n, {0, 1}, c},
        };
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        program.use();
        program.set("uModel", Mat4{1.0f});
        program.set("uViewProj", v.viewProjection);
        program.set("uNormalMatrix", glm::mat3{1.0f});
        program.set("uUvTransform", Vec4(1, 1, 0, 0));
        program.set("uColor", Color{1, 0, 0, 1});
        program.set("uTexture", 0);
        glBindTexture(GL_TEXTURE_2D, gpu::whiteTexture());
        stream.draw(quad, 6);
    });
    const Image img = shot();
    EXPECT_LE(pixel(img, 4, 4).distance({255, 0, 0}), 3) << pixel(img, 4, 4);
    EXPECT_LE(pixel(img, W / 2, H / 2).distance({255, 255, 255}), 3) << pixel(img, W / 2, H / 2);
    renderer->removePass(pass);
}

// The AR background (a room around the model) is drawn with the camera's own planes: fitted to the model,
// the room's walls behind it would be cut away.
TEST_F(RenderTest, TheArBackgroundKeepsTheCameraPlanes) {
    Camera* cam = addCamera({0, 0, 0, 1});
    cam->clearFlags = CameraClear::ArBackground;
    cam->farClipPlane = 800.0f;
    addMesh(Primitives::cube(1.0f), unlitColour({1, 1, 1, 1}));
    ClipRange background;
    ClipRange scene;
    cam->backgroundPass = [&](const RenderView& v) { background = {v.nearClip, v.farClip}; };
    renderer->addCameraPass(0, [&](const RenderView& v) { scene = {v.nearClip, v.farClip}; });
    (void)shot();
    EXPECT_NEAR(background.nearPlane, cam->nearClipPlane, 1e-6f);
    EXPECT_NEAR(background.farPlane, 800.0f, 1e-3f);
    EXPECT_GT(scene.nearPlane, 4.0f);
    EXPECT_LT(scene.farPlane, 6.0f);
}
