// Sections: drawing (coverage, transparency, lights, cameras, pictures) | anti-aliasing | the studio look |
// passes and captures | materials, textures and lights | guards

#include "RenderFixture.h"
#include "engine/assets/ImageCodec.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/store/FileSystem.h"

#include <epoxy/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;
using namespace engine::test;

namespace {

// Renders small scenes off screen and checks the resulting pixels, logs and frame data against
// values worked out by hand or measured from a reference frame. A typical test adds cameras and
// meshes through the fixture, adjusts a light, material or pass, calls shot(), and reads colours
// with pixel(). Points from worldToScreenPoint index pixel() directly, with y growing upwards, so
// a check can follow a world position instead of a fixed pixel. Scene and renderer state carries
// over between shots within a test, so loops either change it in place or clear it before the next
// round. Colours are compared within small tolerances, except where exact output is the point.
const Color BG{0.20f, 0.30f, 0.40f, 1.0f};

// Returns a new material on each call, so a test can change one mesh's material without affecting
// another's. The defaults give a lit, opaque surface; transparency needs a suitable shader or
// alpha mode as well as a low alpha.
std::shared_ptr<Material> material(Color color, std::string shader = "Standard",
                                   AlphaMode mode = AlphaMode::Opaque) {
    auto m = std::make_shared<Material>("Test", std::move(shader));
    m->color = color;
    m->alphaMode = mode;
    return m;
}

// The pixel rectangle of everything that differs from the background.
struct Coverage {
    // The minimums start huge and the maximums at -1, so the first point included replaces all
    // four. If nothing is found, min stays greater than max and pixels stays 0.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int pixels = 0;
};

Coverage coverage(const Image& img, Rgb background) {
    Coverage c;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // The threshold is looser than the 3 allowed for background pixels in the corner
            // checks, so rounding in the background does not stretch the rectangle.
            if (pixel(img, x, y).distance(background) > 6) {
                c.minX = std::min(c.minX, x);
                c.maxX = std::max(c.maxX, x);
                c.minY = std::min(c.minY, y);
                c.maxY = std::max(c.maxY, y);
                ++c.pixels;
            }
        }
    }
    return c;
}

} // namespace

// --- drawing -----------------------------------------------------------------------------------------------

TEST_F(RenderTest, LitCubeCoversItsProjectionOverTheBackground) {
    Camera* cam = addCamera(BG);
    MeshRenderer* cube =
        addMesh(Primitives::cube(1.6f), material({0.9f, 0.5f, 0.2f, 1.0f}), {0, 0, 0}, {25, 35, 0});
    const Image img = shot();
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);

    const Rgb bg = rgb8(BG);
    // The corners lie outside the cube's projection, so they show whether the clear colour reached
    // the whole frame unchanged.
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}}) {
        EXPECT_LE(pixel(img, x, y).distance(bg), 3) << "corner " << x << "," << y;
    }
    // Lit from the front by the studio lights: bright and orange in the middle.
    const Rgb centre = pixel(img, W / 2, H / 2);
    EXPECT_GT(centre.brightness(), 250) << centre;
    EXPECT_GT(centre.r, centre.b) << centre;

    // The covered pixels are the cube's projected corners' rectangle.
    Coverage expected;
    const auto& mesh = *cube->mesh;
    // Projecting the vertices is enough: a cube is convex, so the extremes of its outline on
    // screen always fall on corners. The mesh positions are local, hence transformPoint before the
    // camera's projection.
    for (const Vec3& p : mesh.positions) {
        const Vec3 s = cam->worldToScreenPoint(cube->transform().transformPoint(p));
        // Flooring turns a continuous screen position into the index of the pixel holding it: 41.7
        // lies in pixel 41. The checks allow 2 pixels because a corner may cover too little of its
        // pixel to be drawn there.
        expected.minX = std::min(expected.minX, static_cast<int>(std::floor(s.x)));
        expected.maxX = std::max(expected.maxX, static_cast<int>(std::floor(s.x)));
        expected.minY = std::min(expected.minY, static_cast<int>(std::floor(s.y)));
        expected.maxY = std::max(expected.maxY, static_cast<int>(std::floor(s.y)));
    }
    const Coverage got = coverage(img, bg);
    EXPECT_NEAR(got.minX, expected.minX, 2);
    EXPECT_NEAR(got.maxX, expected.maxX, 2);
    EXPECT_NEAR(got.minY, expected.minY, 2);
    EXPECT_NEAR(got.maxY, expected.maxY, 2);
}

TEST_F(RenderTest, TransparencyFollowsShaderAndAlphaMode) {
    addCamera(BG);
    MeshRenderer* quad = addMesh(Primitives::quad(3.0f, 3.0f), material({0.9f, 0.1f, 0.1f, 1.0f}));
    const Rgb bg = rgb8(BG);
    // The opaque colour is measured, not computed, so the expected blends below hold whatever the
    // lighting makes of the material.
    const Rgb opaque = pixel(shot(), W / 2, H / 2);
    // Without a clear gap between quad and background, a wrong opacity would be hidden by the
    // tolerance of 6.
    ASSERT_GT(opaque.distance(bg), 100) << opaque;

    // One row per pairing of shader and alpha mode. The special shader blends even though its mode
    // says Opaque, while Standard blends only when the mode is Blend.
    struct Case {
        const char* shader;
        AlphaMode mode;
        float alpha;
        float expectedOpacity;
    } cases[] = {
        {"Custom/SpecialTransparent", AlphaMode::Opaque, 0.5f, 0.5f},
        {"Custom/SpecialTransparent", AlphaMode::Opaque, 0.0f, 0.0f},
        {"Custom/SpecialTransparent", AlphaMode::Opaque, 0.25f, 0.25f},
        {"Standard", AlphaMode::Opaque, 0.5f, 1.0f}, // an opaque material ignores its alpha
        {"Standard", AlphaMode::Blend, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        quad->setSharedMaterial(material({0.9f, 0.1f, 0.1f, c.alpha}, c.shader, c.mode));
        const Rgb got = pixel(shot(), W / 2, H / 2);
        // Each channel is a linear mix of the two measured colours. With an opaque red of 200, a
        // background red of 51 and opacity 0.25, it is 200 * 0.25 + 51 * 0.75 = 88.25, rounded to
        // 88.
        const Rgb want{
            static_cast<int>(std::lround(opaque.r * c.expectedOpacity + bg.r * (1 - c.expectedOpacity))),
            static_cast<int>(std::lround(opaque.g * c.expectedOpacity + bg.g * (1 - c.expectedOpacity))),
            static_cast<int>(std::lround(opaque.b * c.expectedOpacity + bg.b * (1 - c.expectedOpacity)))};
        EXPECT_LE(got.distance(want), 6) << c.shader << " alpha " << c.alpha << ": " << got << " vs " << want;
    }
}

TEST_F(RenderTest, TransparentObjectsBlendFarthestFirst) {
    addCamera(BG);
    // Two half-transparent quads, red in front of green: the front one's colour dominates.
    addMesh(Primitives::quad(3.0f, 3.0f), material({0.0f, 1.0f, 0.0f, 0.5f}, "Unlit/Transparent"), {0, 0, 1});
    // The camera looks along +z, so the red quad at z = 0 is nearer than the green one at z = 1
    // and has to be blended second.
    addMesh(Primitives::quad(3.0f, 3.0f), material({1.0f, 0.0f, 0.0f, 0.5f}, "Unlit/Transparent"), {0, 0, 0});
    const Rgb c = pixel(shot(), W / 2, H / 2);
    const Rgb bg = rgb8(BG);
    // First blend: green at half opacity over the background gives about (25, 166, 51). Unlit
    // materials keep their colours at full strength, so 255 can be used directly.
    const float greenOverBg[3] = {0.5f * bg.r, 0.5f * 255 + 0.5f * bg.g, 0.5f * bg.b};
    // Second blend: red over that gives about (140, 83, 25). The reverse order would give about
    // (76, 147, 25), far beyond the tolerance.
    const Rgb want{static_cast<int>(0.5f * 255 + 0.5f * greenOverBg[0]),
                   static_cast<int>(0.5f * greenOverBg[1]), static_cast<int>(0.5f * greenOverBg[2])};
    EXPECT_LE(c.distance(want), 6) << c << " vs " << want;
}

TEST_F(RenderTest, DirectionalLightIsSwitchedWithItsNode) {
    addCamera(BG);
    // All other light is removed or kept dim, so the quad's brightness depends on the one light
    // under test. The weak sky and ground colours account for what remains when it is off.
    renderer->lighting.defaultLights = false;
    renderer->lighting.sky = {0.1f, 0.1f, 0.1f, 1.0f};
    renderer->lighting.ground = {0.1f, 0.1f, 0.1f, 1.0f};
    renderer->lighting.environment = 0.0f; // the studio's softboxes light the quad too
    addMesh(Primitives::quad(3.0f, 3.0f), material({0.8f, 0.8f, 0.8f, 1.0f}));
    Node* lightNode = Node::create("Light");
    lightNode->transform.setEulerAngles({0, 0, 0}); // shines along +z, onto the quad's front
    auto* light = lightNode->addComponent<Light>();
    light->intensity = 1.0f;

    // Brightness adds up the three channels, so 765 is pure white. The third row turns the light
    // on again, which catches a light that is dropped for good once its node is deactivated.
    struct Case {
        bool active;
        int minBrightness;
        int maxBrightness;
    } cases[] = {{true, 450, 765}, {false, 0, 150}, {true, 450, 765}};
    for (const Case& c : cases) {
        lightNode->setActive(c.active);
        const Rgb centre = pixel(shot(), W / 2, H / 2);
        EXPECT_GE(centre.brightness(), c.minBrightness) << "light " << c.active << ": " << centre;
        EXPECT_LE(centre.brightness(), c.maxBrightness) << "light " << c.active << ": " << centre;
    }
}

TEST_F(RenderTest, CamerasAreSwitchedByTheirNodesAndDrawInDepthOrder) {
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
    Camera* a = addCamera(red);
    Camera* b = addCamera(green);
    // The higher depth draws later, and its clear covers what the earlier camera drew, so a corner
    // pixel tells which camera came last.
    a->depth = 0.0f;
    b->depth = 1.0f;
    struct Case {
        bool aOn, bOn;
        Rgb corner;
    } cases[] = {
        {true, true, {0, 255, 0}}, // b draws last
        {true, false, {255, 0, 0}},
        {false, true, {0, 255, 0}},
        {false, false, {0, 0, 0}}, // nothing renders
    };
    // The activity of both nodes is set in each round, so no case depends on the one before it.
    for (const Case& c : cases) {
        a->node().setActive(c.aOn);
        b->node().setActive(c.bOn);
        EXPECT_LE(pixel(shot(), 2, 2).distance(c.corner), 2) << c.aOn << c.bOn;
    }
    // Swapping depths swaps which one is seen.
    a->node().setActive(true);
    b->node().setActive(true);
    // Depth 5 against 1 now puts a last, although b was added later; the order follows depth, not
    // creation.
    a->depth = 5.0f;
    EXPECT_LE(pixel(shot(), 2, 2).distance({255, 0, 0}), 2);
}

TEST_F(RenderTest, DepthOnlyCameraDrawsOverTheCameraBeforeIt) {
    Camera* back = addCamera(BG);
    back->depth = 0.0f;
    // The clear colour is white on purpose: if this camera cleared colour despite DepthOnly, the
    // right half would turn white and the corner check would fail.
    Camera* front = addCamera({1, 1, 1, 1});
    front->depth = 1.0f;
    front->clearFlags = CameraClear::DepthOnly;
    // The view covers the right half of the screen, so its centre, where this camera sees the
    // quad, lies at three quarters of the width. The first camera's centre stays at W / 2.
    front->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    addMesh(Primitives::quad(0.5f, 0.5f), material({1, 1, 1, 1}, "Unlit"));
    const Image img = shot();
    // The background is the first camera's everywhere; the quad appears twice, once per camera.
    EXPECT_LE(pixel(img, W - 1, H - 1).distance(rgb8(BG)), 3);
    EXPECT_LE(pixel(img, W / 2, H / 2).distance({255, 255, 255}), 3);
    EXPECT_LE(pixel(img, W * 3 / 4, H / 2).distance({255, 255, 255}), 3);
    // Five eighths lies midway between the two copies of the quad, so background here shows that
    // they are separate and that the second view left the first picture in place.
    EXPECT_LE(pixel(img, W * 5 / 8, H / 2).distance(rgb8(BG)), 3);
}

TEST_F(RenderTest, PictureQuadShowsTheTextureUpright) {
    addCamera(BG, 2.0f);
    // Top row red, green; bottom row blue, white.
    Image img;
    img.width = 2;
    img.height = 2;
    img.channels = 3;
    img.bytes = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    auto texture = std::make_shared<Texture>(std::move(img), "quadrants");
    // Clamping keeps filtering at the picture's border from mixing in texels from the opposite
    // edge.
    texture->wrap = TextureWrap::Clamp;
    Primitives::picture(nullptr, texture, 1.6f);
    const Image out = shot();
    // The texel centres of the picture, which spans -0.8 .. 0.8 on both axes.
    struct Case {
        Vec3 world;
        Rgb colour;
    } cases[] = {{{-0.4f, 0.4f, 0}, {255, 0, 0}},
                 {{0.4f, 0.4f, 0}, {0, 255, 0}},
                 {{-0.4f, -0.4f, 0}, {0, 0, 255}},
                 {{0.4f, -0.4f, 0}, {255, 255, 255}}};
    const Camera* cam = Camera::allCameras().front();
    for (const Case& c : cases) {
        // Each texel is 0.8 wide, so its centre lies 0.4 from the middle. Sampling there keeps
        // away from the blended seams, and four different colours reveal a flip on either axis.
        const Vec3 s = cam->worldToScreenPoint(c.world);
        const Rgb got = pixel(out, static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_LE(got.distance(c.colour), 8) << c.world.x << "," << c.world.y << ": " << got;
    }
}

// A fine checkerboard drawn a few pixels wide samples its small mipmap levels, which are its mean grey; a
// missing or wrong level shows black or the checks. The odd sizes need their last row and column.
TEST_F(RenderTest, MinifiedPictureShowsItsMipmapsMeanColour) {
    addCamera(BG, 2.0f);
    for (const auto& [w, h] : {std::pair{64, 64}, std::pair{63, 31}}) {
        Image img;
        img.width = w;
        img.height = h;
        img.channels = 3;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // White falls where x + y is even. In 63 x 31 that is 977 of 1953 texels, still a
                // mean of about 128, so both sizes expect the same grey.
                const std::uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
                img.bytes.insert(img.bytes.end(), {v, v, v});
            }
        }
        auto texture = std::make_shared<Texture>(std::move(img), "checks");
        texture->mipmaps = true;
        // A width of 0.05 shrinks the texture to a few pixels, which forces sampling from the
        // small levels instead of the full image.
        Node* picture = Primitives::picture(nullptr, texture, 0.05f);
        const Image out = shot();
        const Vec3 s = Camera::allCameras().front()->worldToScreenPoint({0, 0, 0});
        EXPECT_LE(pixel(out, static_cast<int>(s.x), static_cast<int>(s.y)).distance({128, 128, 128}), 12)
            << w << "x" << h;
        // Removed before the next size is tried; otherwise both pictures would sit at the same
        // spot and the second check could read the first one.
        Node::destroyImmediate(picture);
    }
}

// A display prepared in the background is the one the first context takes; contexts after it still work.
TEST(HeadlessContextPrepared, TheFirstContextTakesThePreparedDisplayAndDraws) {
    HeadlessContext::prepare({64, 48});
    HeadlessContext::prepare({64, 48}); // a second call while one is being prepared changes nothing
    // The first round can use the prepared display, and the second has to manage without one. The
    // context in made is destroyed at the end of each round, so the rounds do not overlap.
    for (int round = 0; round < 2; ++round) {
        auto made = HeadlessContext::create({64, 48});
        ASSERT_TRUE(made) << made.error();
        GLuint fbo = 0;
        GLuint colour = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Starting from zero means a read that fails leaves px[1] at 0, so only a real clear and
        // readback can produce the 255 expected below.
        std::uint8_t px[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_EQ(px[1], 255) << "round " << round;
        // The GL objects are deleted by hand while their context is still alive, since made is
        // released only at the end of the round.
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &fbo);
        // While a context lives there is nothing to prepare: the next round opens the display itself.
        HeadlessContext::prepare({64, 48});
    }
}

// --- anti-aliasing -----------------------------------------------------------------------------------------

// A white quad tilted on black: anti-aliased edges have pixels between black and white.
TEST_F(RenderTest, AntiAliasingSmoothsEdges) {
    // Smoothing needs both a mode and the means for it: Multisample with 0 samples smooths
    // nothing, and Off wins even when 4 samples are asked for. PostProcess works without samples.
    struct Case {
        int samples;
        AntiAliasing mode;
        bool expectIntermediate;
    } cases[] = {
        {0, AntiAliasing::Multisample, false}, {4, AntiAliasing::Multisample, true},
        {0, AntiAliasing::PostProcess, true},  {4, AntiAliasing::Off, false},
        {4, AntiAliasing::Auto, true}, // multisampled, or on a software rasteriser the post pass
    };
    for (const Case& c : cases) {
        // The options are given at construction, so each case needs a new renderer. The old one is
        // destroyed first, so two never share the context at once.
        renderer.reset();
        RendererOptions options = sharedOptions();
        options.msaaSamples = c.samples;
        options.antiAliasing = c.mode;
        renderer = std::make_unique<Renderer>(sharedContext(), options);
        Camera* cam = addCamera({0, 0, 0, 1});
        // The 17 degree turn makes all four edges slanted. Edges along the pixel grid could come
        // out without intermediate pixels even when smoothing works.
        addMesh(Primitives::quad(1.5f, 1.5f), material({1, 1, 1, 1}, "Unlit"), {0, 0, 0}, {0, 0, 17});
        const Image img = shot();
        // lastFrame() reports the mode actually used, which can differ from the one requested, as
        // with Multisample and 0 samples. It must be Off exactly when no smoothing is expected.
        EXPECT_EQ(renderer->lastFrame().antiAliasing == AntiAliasing::Off, !c.expectIntermediate);
        int intermediate = 0;
        // Stepping by 3 reads the red channel alone, which is enough because white over black
        // gives equal channels. Values up to 20 count as black and from 235 as white.
        for (std::size_t i = 0; i < img.bytes.size(); i += 3) {
            intermediate += img.bytes[i] > 20 && img.bytes[i] < 235 ? 1 : 0;
        }
        // Smoothed: most of the quad's edge pixels, not a stray few. Not smoothed: none at all.
        if (c.expectIntermediate) {
            EXPECT_GT(intermediate, 40) << c.samples << " samples, mode " << static_cast<int>(c.mode);
        } else {
            EXPECT_EQ(intermediate, 0) << c.samples << " samples, mode " << static_cast<int>(c.mode);
        }
        // The scene outlives the renderer that is replaced each round. Without this clearing, the
        // next case would also draw the cameras and quads of the earlier ones.
        cam->node().setActive(false);
        Node::destroyImmediate(&cam->node());
        for (Node* root : scene->roots()) {
            Node::destroyImmediate(root);
        }
    }
}

// Smoothing blends edge pixels with their neighbours but leaves the picture where it was: the white quad's
// brightness and its centre come out as without smoothing, to a fraction of a pixel.
TEST_F(RenderTest, EdgeSmoothingKeepsThePictureInPlace) {
    // Total brightness and brightness-weighted centre. Two pixels of 255 at x = 10 and x = 11 give
    // mass 510 and x = (2550 + 2805) / 510 = 10.5, which is how shifts smaller than a pixel become
    // measurable.
    struct Moments {
        double mass = 0, x = 0, y = 0;
    };
    const auto moments = [](const Image& img) {
        Moments m;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const double v = pixel(img, x, y).r;
                m.mass += v;
                m.x += v * x;
                m.y += v * y;
            }
        }
        // The sums become averages only here, after the whole image is read. A black image would
        // divide zero by zero, and the resulting NaN fails the position checks.
        m.x /= m.mass;
        m.y /= m.mass;
        return m;
    };
    std::vector<Moments> found;
    // Off comes first, so found[0] is the unsmoothed reference and found[1] the smoothed result.
    for (AntiAliasing mode : {AntiAliasing::Off, AntiAliasing::PostProcess}) {
        renderer.reset();
        RendererOptions options = sharedOptions();
        options.msaaSamples = 0;
        options.antiAliasing = mode;
        renderer = std::make_unique<Renderer>(sharedContext(), options);
        // The background must be black: it then adds nothing to the sums, and only the quad
        // determines the mass and the centre.
        Camera* cam = addCamera({0, 0, 0, 1});
        // Off the centre, so that a picture mirrored or read from the wrong place moves its centre.
        addMesh(Primitives::quad(1.2f, 0.9f), material({1, 1, 1, 1}, "Unlit"), {-0.9f, 0.5f, 0}, {0, 0, 23});
        found.push_back(moments(shot()));
        cam->node().setActive(false);
        Node::destroyImmediate(&cam->node());
        for (Node* root : scene->roots()) {
            Node::destroyImmediate(root);
        }
    }
    // Smoothing may spread light between neighbouring pixels but should keep its total, hence a
    // tolerance relative to the reference, while the centre may move by a tenth of a pixel.
    EXPECT_NEAR(found[1].mass, found[0].mass, found[0].mass * 0.01);
    EXPECT_NEAR(found[1].x, found[0].x, 0.1);
    EXPECT_NEAR(found[1].y, found[0].y, 0.1);
}

// The UI drawn over the 3D view is not smoothed with it: one-pixel stripes of an overlay stay exact.
TEST_F(RenderTest, OverlaysStayCrispWhenEdgesAreSmoothed) {
    for (AntiAliasing mode : {AntiAliasing::PostProcess, AntiAliasing::Multisample}) {
        renderer.reset();
        RendererOptions options = sharedOptions();
        options.antiAliasing = mode;
        renderer = std::make_unique<Renderer>(sharedContext(), options);
        addCamera({0, 0, 0, 1});
        renderer->addOverlayPass(0, [](const RenderView& v) {
            glEnable(GL_SCISSOR_TEST);
            glClearColor(1, 1, 1, 1);
            for (int x = 10; x < 40; x += 2) {
                // glClear respects the scissor box, so each clear paints a stripe one pixel wide.
                // The view's origin is added because scissor coordinates count from the corner of
                // the framebuffer, not of the view.
                glScissor(v.x + x, v.y + 10, 1, 30);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            // Left enabled, the test would confine later clears to the last stripe.
            glDisable(GL_SCISSOR_TEST);
        });
        const Image img = shot();
        for (int x = 10; x < 40; ++x) {
            const int want = x % 2 == 0 ? 255 : 0;
            // The comparison is exact because any smoothing would turn the alternating columns
            // grey. Row 20 lies well inside the stripes, which run from 10 to 39.
            EXPECT_EQ(pixel(img, x, 20).r, want) << "column " << x << ", mode " << static_cast<int>(mode);
        }
    }
}

// --- the studio look ---------------------------------------------------------------------------------------

TEST_F(RenderTest, StudioBackdropShadesTheBackground) {
    // A middle grey leaves room both for the lighter top and for the darker corners before a
    // channel reaches its limit.
    Camera* cam = addCamera({0.6f, 0.6f, 0.6f, 1.0f});
    struct Case {
        StudioBackdrop backdrop;
        bool topLighter;
        bool cornersDarker;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, false, false},
        {{0.2f, 0.0f, 0.0f}, true, false},
        {{0.0f, 0.3f, 0.0f}, false, true},
    };
    for (const Case& c : cases) {
        cam->backdrop = c.backdrop;
        const Image img = shot();
        // Top against bottom in the middle column; a corner against the middle of the same row.
        const int top = pixel(img, W / 2, H - 2).brightness();
        const int bottom = pixel(img, W / 2, 1).brightness();
        const int corner = pixel(img, 0, 1).brightness();
        // Comparing booleans checks both directions: the effect must exceed 10 when it is switched
        // on and stay within 10 when it is not.
        EXPECT_EQ(top > bottom + 10, c.topLighter) << top << " vs " << bottom;
        EXPECT_EQ(corner < bottom - 10, c.cornersDarker) << corner << " vs " << bottom;
    }
}

TEST_F(RenderTest, GroundShadowDarkensTheFloorUnderTheModel) {
    Camera* cam = addCamera({0.9f, 0.9f, 0.9f, 1.0f});
    cam->transform().setPosition({0, 3, -5});
    cam->transform().lookAt({0, 0, 0});
    addMesh(Primitives::cube(1.0f), material({0.5f, 0.5f, 0.5f, 1}), {0, 0.5f, 0});
    // The cube's front face is at z = -0.5, so this point is 0.2 in front of it on the ground
    // plane. The projection is taken after the camera has been placed, and both shots read the
    // same pixel.
    const Vec3 floorPoint = cam->worldToScreenPoint({0.0f, 0.0f, -0.7f}); // in front of the cube's foot
    cam->backdrop = {0.0f, 0.0f, 0.0f};
    const int plain =
        pixel(shot(), static_cast<int>(floorPoint.x), static_cast<int>(floorPoint.y)).brightness();
    // Only the third backdrop value changes between the shots, so the darkening can come from
    // nothing else. No floor mesh exists; the shadow appears on the backdrop itself.
    cam->backdrop = {0.0f, 0.0f, 0.5f};
    const int shaded =
        pixel(shot(), static_cast<int>(floorPoint.x), static_cast<int>(floorPoint.y)).brightness();
    EXPECT_LT(shaded, plain - 20);
}

// --- passes and captures -----------------------------------------------------------------------------------

TEST_F(RenderTest, PassesRunInOrderWithTheirViews) {
    Camera* cam = addCamera(BG);
    std::vector<const Camera*> cameraPassCameras;
    std::vector<int> overlaySizes;
    auto fill = [](Rgb c) {
        // The colour is captured by value because the returned function runs later, during shot(),
        // when the argument is long gone.
        return [c](const RenderView& v) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(v.x, v.y, 20, 20);
            glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        };
    };
    // Registered first but with the highest order, so red on top proves that passes are sorted by
    // order and not by registration. All fills cover the same 20 x 20 corner to make the last one
    // visible.
    renderer->addOverlayPass(2, fill({255, 0, 0}));
    const int green = renderer->addOverlayPass(1, fill({0, 255, 0}));
    renderer->addCameraPass(0, [&](const RenderView& v) {
        cameraPassCameras.push_back(v.camera);
        fill({0, 0, 255})(v);
    });
    // An overlay belongs to the whole screen rather than to a camera, hence the null camera and
    // the full W x H size.
    renderer->addOverlayPass(0, [&](const RenderView& v) {
        EXPECT_EQ(v.camera, nullptr);
        // Packs both sizes into one number for a single comparison: 320 x 240 would be 320240.
        // This stays unambiguous while the height is below 1000.
        overlaySizes.push_back(v.width * 1000 + v.height);
    });
    EXPECT_LE(pixel(shot(), 5, 5).distance({255, 0, 0}), 2); // the later order draws over the earlier
    // Comparing whole lists also checks the number of calls. This has to come before the second
    // shot, which would add another entry to each.
    EXPECT_EQ(cameraPassCameras, std::vector<const Camera*>{cam});
    EXPECT_EQ(overlaySizes, std::vector<int>{W * 1000 + H});

    renderer->removePass(green);
    // Order 3 places green above red's 2. The returned id was needed to take out the earlier green
    // pass, as passes stay registered from frame to frame.
    renderer->addOverlayPass(3, fill({0, 255, 0}));
    EXPECT_LE(pixel(shot(), 5, 5).distance({0, 255, 0}), 2);
}

TEST_F(RenderTest, ScreenshotWritesTheCapturedFrameAsPng) {
    addCamera(BG);
    addMesh(Primitives::sphere(1.0f), material({0.2f, 0.7f, 0.3f, 1}));
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("render-shot-" + std::to_string(::getpid()));
    const auto path = dir / "nested" / "frame.png";
    // Neither the directory nor its nested child exists yet, so the screenshot has to create both.
    ASSERT_TRUE(renderer->screenshot(path.string()));
    auto bytes = fs::readAll(path);
    ASSERT_TRUE(bytes.ok());
    auto decoded = ImageCodec::decode(*bytes, PixelLayout::Rgb);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const Image direct = shot();
    EXPECT_EQ(decoded->width, W);
    EXPECT_EQ(decoded->height, H);
    // PNG is lossless, so the bytes can be compared exactly. This also requires that drawing the
    // unchanged scene twice gives identical frames.
    EXPECT_EQ(decoded->bytes, direct.bytes);
    std::filesystem::remove_all(dir);

    LogCapture log;
    // Directories cannot be created under /proc, even by root, so this path fails on any Linux
    // machine.
    EXPECT_FALSE(renderer->screenshot("/proc/no-such-place/frame.png"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Screenshot /proc/no-such-place/frame.png failed"));
}

TEST_F(RenderTest, CaptureOfAnotherSizeLeavesTheScreenAlone) {
    Camera* cam = addCamera(BG);
    addMesh(Primitives::cube(1.0f), material({1, 1, 1, 1}));
    auto big = renderer->capture(64, 32);
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big->width, 64);
    EXPECT_EQ(big->height, 32);
    // The capture is 2:1, so a size or aspect ratio that leaked out of it would show up in these
    // two checks.
    EXPECT_EQ(Screen::width(), W);
    EXPECT_NEAR(cam->aspect(), static_cast<float>(W) / H, 1e-5f);
    // A capture without area is an error result, not an empty image.
    EXPECT_FALSE(renderer->capture(0, 10).ok());
}

// --- materials, textures and lights ------------------------------------------------------------------------

TEST_F(RenderTest, MetallicAndSmoothnessShapeTheHighlight) {
    addCamera(BG);
    renderer->lighting.defaultLights = false;
    renderer->lighting.environment = 0.0f;
    renderer->lighting.sky = renderer->lighting.ground = {0.05f, 0.05f, 0.05f, 1.0f};
    Node* lightNode = Node::create("Light");
    lightNode->transform.setEulerAngles({10, -10, 0});
    lightNode->addComponent<Light>()->intensity = 1.0f;
    MeshRenderer* ball = addMesh(Primitives::sphere(1.2f, 48), material({0.8f, 0.2f, 0.2f, 1}));

    // The brightest pixel of the ball.
    auto peak = [&] {
        const Image img = shot();
        Rgb best;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (pixel(img, x, y).brightness() > best.brightness()) {
                    best = pixel(img, x, y);
                }
            }
        }
        return best;
    };
    // The last field holds no input; the loop fills it with the measured peak. Rows 0 and 1 differ
    // only in smoothness, rows 2 and 3 only in metallic.
    struct Case {
        float metallic;
        float smoothness;
        float light;
        Rgb peak;
    } cases[] = {
        {0.0f, 0.1f, 1.0f, {}}, {0.0f, 0.95f, 1.0f, {}}, {0.0f, 0.6f, 0.3f, {}}, {1.0f, 0.6f, 0.3f, {}}};
    for (Case& c : cases) {
        ball->sharedMaterial()->metallic = c.metallic;
        ball->sharedMaterial()->smoothness = c.smoothness;
        // The last two rows use a dim light so that the highlight keeps its tint: a peak clipped
        // to white has a green share of 1 whatever the material.
        lightNode->getComponent<Light>()->intensity = c.light;
        c.peak = peak();
    }
    // A smooth surface concentrates the light into a highlight brighter than any a rough one shows.
    EXPECT_GT(cases[1].peak.brightness(), cases[0].peak.brightness() + 60)
        << cases[1].peak << " vs " << cases[0].peak;
    // A plastic's highlight adds white to its colour; a metal's highlight takes the metal's colour.
    const auto greenShare = [](Rgb c) { return static_cast<float>(c.g) / std::max(1, c.r); };
    EXPECT_LT(greenShare(cases[3].peak), greenShare(cases[2].peak) - 0.15f)
        << cases[3].peak << " vs " << cases[2].peak;
}

TEST_F(RenderTest, SubMeshesDrawWithTheirOwnMaterialSlots) {
    addCamera(BG);
    // Two quads in one mesh: the left one is sub-mesh 0, the right one sub-mesh 1.
    auto left = Primitives::quad(1.0f, 1.0f);
    // A copy, so that left keeps its original vertices and can serve as the source for the second
    // quad while the copy is changed.
    auto mesh = std::make_shared<MeshData>(*left);
    // Both sizes are read before anything is appended: they mark where the second quad's indices
    // and vertices begin.
    const auto firstCount = static_cast<std::uint32_t>(mesh->indices.size());
    const auto base = static_cast<std::uint32_t>(mesh->positions.size());
    for (std::size_t i = 0; i < left->positions.size(); ++i) {
        // The existing vertices move left and the new ones are built from the untouched source, so
        // the quads span -1.1 to -0.1 and 0.1 to 1.1 without touching.
        mesh->positions[i].x -= 0.6f;
        mesh->positions.push_back(left->positions[i] + Vec3{0.6f, 0, 0});
        mesh->normals.push_back(left->normals[i]);
        mesh->uvs.push_back(left->uvs[i]);
    }
    for (std::uint32_t idx : left->indices) {
        // The second quad's vertices follow the first's, so its indices are shifted by base. With
        // 4 vertices per quad, index 2 becomes 6.
        mesh->indices.push_back(base + idx);
    }
    // Each entry gives the first index, the index count and the material slot. The two ranges are
    // equally long and together cover the whole index list.
    mesh->subMeshes = {{0, firstCount, 0}, {firstCount, firstCount, 1}};
    // The copied bounds still describe a single quad in the middle, while the mesh is now 2.2
    // wide.
    mesh->recalculateBounds();
    MeshRenderer* mr = addMesh(mesh, nullptr);
    mr->setSharedMaterials({material({1, 0, 0, 1}, "Unlit"), material({0, 1, 0, 1}, "Unlit")});
    const Camera* cam = Camera::allCameras().front();
    const Vec3 l = cam->worldToScreenPoint({-0.6f, 0, 0});
    const Vec3 r = cam->worldToScreenPoint({0.6f, 0, 0});
    const Image img = shot();
    EXPECT_LE(pixel(img, static_cast<int>(l.x), static_cast<int>(l.y)).distance({255, 0, 0}), 3);
    EXPECT_LE(pixel(img, static_cast<int>(r.x), static_cast<int>(r.y)).distance({0, 255, 0}), 3);
}

TEST_F(RenderTest, ChangedTexturePixelsAreUploadedAgain) {
    addCamera(BG, 2.0f);
    auto texture = std::make_shared<Texture>(Image::filled(4, 4, 3, 255, 0, 0), "changing");
    Primitives::picture(nullptr, texture, 1.0f);
    const struct {
        Rgb colour;
        bool inPlace;
    } steps[] = {{{255, 0, 0}, false}, {{0, 0, 255}, false}, {{0, 255, 0}, true}};
    // The texture object stays the same throughout, so a new colour appears only if the renderer
    // notices the changed contents. The first step sets the red it already has.
    for (const auto& s : steps) {
        if (s.inPlace) {
            // Pixels are written through the returned reference, without a later call to announce
            // the change; asking for the editable image has to be enough to trigger the upload.
            Image& img = texture->editImage();
            for (std::size_t i = 0; i < img.bytes.size(); i += 3) {
                img.bytes[i] = static_cast<std::uint8_t>(s.colour.r);
                img.bytes[i + 1] = static_cast<std::uint8_t>(s.colour.g);
                img.bytes[i + 2] = static_cast<std::uint8_t>(s.colour.b);
            }
        } else {
            texture->setImage(Image::filled(4, 4, 3, static_cast<std::uint8_t>(s.colour.r),
                                            static_cast<std::uint8_t>(s.colour.g),
                                            static_cast<std::uint8_t>(s.colour.b)));
        }
        EXPECT_LE(pixel(shot(), W / 2, H / 2).distance(s.colour), 3) << s.colour;
    }
}

TEST_F(RenderTest, PointLightFallsOffToItsRange) {
    addCamera(BG);
    renderer->lighting.defaultLights = false;
    renderer->lighting.environment = 0.0f;
    // With no ambient light at all, a point outside the bulb's range must come out black, which is
    // what the last check relies on.
    renderer->lighting.sky = renderer->lighting.ground = {0.0f, 0.0f, 0.0f, 1.0f};
    addMesh(Primitives::quad(4.0f, 3.0f), material({0.8f, 0.8f, 0.8f, 1}));
    Node* n = Node::create("Bulb");
    n->transform.setPosition({-1.2f, 0.0f, -0.5f});
    auto* bulb = n->addComponent<Light>();
    bulb->type = LightType::Point;
    bulb->range = 2.0f;
    bulb->intensity = 2.0f;
    const Camera* cam = Camera::allCameras().front();
    auto at = [&](const Image& img, Vec3 world) {
        const Vec3 s = cam->worldToScreenPoint(world);
        return pixel(img, static_cast<int>(s.x), static_cast<int>(s.y)).brightness();
    };
    const Image img = shot();
    // Distances from the bulb, which hangs 0.5 in front of the quad, are 0.5 here, about 1.3 at
    // the middle and about 2.84 at the far point, against a range of 2. All three points lie on
    // the 4-wide quad.
    const int near = at(img, {-1.2f, 0, 0});
    const int middle = at(img, {0.0f, 0, 0});
    const int beyond = at(img, {1.6f, 0, 0}); // farther than the range
    EXPECT_GT(near, middle + 60);
    EXPECT_GT(middle, beyond + 20);
    EXPECT_LE(beyond, 3);
}

TEST_F(RenderTest, UnknownShaderDrawsAsStandardWithAWarning) {
    addCamera(BG);
    // Capturing starts before the material is created and drawn, so the warning is caught
    // whichever step logs it.
    LogCapture log;
    addMesh(Primitives::cube(1.5f), material({0.9f, 0.9f, 0.9f, 1}, "Legacy/Bumped"), {0, 0, 0}, {20, 30, 0});
    const Rgb centre = pixel(shot(), W / 2, H / 2);
    EXPECT_GT(centre.distance(rgb8(BG)), 100) << centre;
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no shader named \"Legacy/Bumped\""));
}

// --- guards ------------------------------------------------------------------------------------------------

TEST_F(RenderTest, CaptureFromInsideAPassIsRefused) {
    addCamera(BG);
    // Starts as true so that the test also fails if the pass never runs.
    bool nestedOk = true;
    // The pass runs while shot() is still drawing its own frame, so this capture is nested in
    // another one.
    renderer->addOverlayPass(0, [&](const RenderView&) { nestedOk = renderer->capture().ok(); });
    LogCapture log;
    const Image img = shot();
    EXPECT_FALSE(nestedOk);
    EXPECT_LE(pixel(img, 1, 1).distance(rgb8(BG)), 3); // the outer frame is intact
    EXPECT_TRUE(log.contains(LogLevel::Error, "while one is being drawn"));
}

TEST_F(RenderTest, OpenGlErrorsOfAFrameAreReported) {
    addCamera(BG);
    // An unknown capability makes OpenGL record GL_INVALID_ENUM, which is 0x0500, and otherwise
    // ignore the call. The error waits in the context until it is queried, so the warning shows
    // that the renderer asks for it.
    renderer->addOverlayPass(0, [](const RenderView&) { glEnable(0x1234); }); // not a capability
    LogCapture log;
    (void)shot();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Renderer: OpenGL error 0x0500"));
}
