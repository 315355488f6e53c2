/*
 * Draws canvases into a headless context and judges the captured pixels. Each test creates the
 * context, skipping itself where that fails, adds the renderer and the UI system, builds its
 * elements, runs a frame and captures the result. Colours are compared with ranges, and sample
 * points count from the lower left as screen positions do, with pixelAt() converting them to image
 * rows. The camera test also raycasts at the points it sampled, so that drawing and hit testing
 * have to agree.
 */
#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <cmath>

using namespace uitest;

namespace {

class UIRendererTest : public UiFixture {};

// Image rows count from the top: in a 600 high image, y = 300 from the bottom is row 299. The type
// is qualified because ui::Image is visible here as well.
const std::uint8_t* pixelAt(const engine::Image& img, int x, int yFromBottom) {
    return img.pixel(x, img.height - 1 - yFromBottom);
}

} // namespace

TEST_F(UIRendererTest, OverlayCanvasIsDrawnOverTheSceneInSiblingOrder) {
    auto ctx = HeadlessContext::create({800, 600});
    if (!ctx) {
        GTEST_SKIP() << "no EGL: " << ctx.error();
    }
    Screen::setSize(800, 600);
    Renderer& renderer = app.add<Renderer>(ctx.value().get());
    app.add<UISystem>();
    // Red covers x 200 to 400 and blue x 300 to 500, both y 200 to 400. So x = 220 shows red alone
    // and x = 350 shows both.
    ui::Image* red = image(canvasNode, "Red", {200, 200}, {-100, 0});
    red->color = {1, 0, 0, 1};
    ui::Image* blue = image(canvasNode, "Blue", {200, 200}, {0, 0});
    blue->color = {0, 0, 1, 0.5f};
    auto* label = rect(canvasNode, "Label", {300, 60}, {0, -200})->node().addComponent<Text>();
    label->text = "Hello";
    label->fontSize = 40;
    label->color = {1, 1, 1, 1};
    app.runFrame();
    auto shot = renderer.capture();
    ASSERT_TRUE(shot) << shot.error();
    const auto& img = shot.value();
    const std::uint8_t* redOnly = pixelAt(img, 220, 300);
    EXPECT_GT(redOnly[0], 200);
    EXPECT_LT(redOnly[2], 60);
    // Where they overlap, half-transparent blue lies over red.
    const std::uint8_t* both = pixelAt(img, 350, 300);
    // Half of full red is about 128. If red were drawn last, it would hide the blue and read 255.
    EXPECT_GT(both[0], 90);
    EXPECT_LT(both[0], 170);
    EXPECT_GT(both[2], 90);
    // The text left some bright pixels in its rectangle.
    int bright = 0;
    // The 300 x 60 label centred at (400, 100) covers exactly x 250 to 550 and y 70 to 130.
    for (int y = 70; y < 130; ++y) {
        for (int x = 250; x < 550; ++x) {
            bright += pixelAt(img, x, y)[1] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 50);
}

TEST_F(UIRendererTest, CameraAndWorldCanvasesAreDrawnAndHitThroughTheirCamera) {
    auto ctx = HeadlessContext::create({800, 600});
    if (!ctx) {
        GTEST_SKIP() << "no EGL: " << ctx.error();
    }
    Screen::setSize(800, 600);
    Renderer& renderer = app.add<Renderer>(ctx.value().get());
    app.add<UISystem>();
    // Leaves the two canvases built below as the only active ones.
    canvasNode->setActive(false);
    Node* camNode = Node::create("Camera");
    auto* cam = camNode->addComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    cam->backdrop = {0, 0, 0};
    cam->isMainCamera = true;
    camNode->transform.setPosition({0, 0, -10});

    // A camera canvas with a red square in its middle.
    Node* camCanvasNode = Node::create("CameraCanvas");
    camCanvasNode->addComponent<RectTransform>();
    auto* camCanvas = camCanvasNode->addComponent<Canvas>();
    camCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    camCanvas->worldCamera = cam;
    // Puts the canvas halfway between the camera at z = -10 and the world canvas at z = 0.
    camCanvas->planeDistance = 5;
    ui::Image* red = image(camCanvasNode, "Red", {100, 100});
    red->color = {1, 0, 0, 1};
    // A world canvas: a green 2 x 2 panel at the world origin, left of the middle.
    Node* worldNode = Node::create("WorldCanvas");
    auto* worldRect = worldNode->addComponent<RectTransform>();
    // On a world canvas the size is in world units, not in pixels.
    worldRect->setSizeDelta({2, 2});
    worldNode->addComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    worldNode->transform.setPosition({-4, 0, 0});
    ui::Image* green = image(worldNode, "Green", {2, 2});
    green->color = {0, 1, 0, 1};
    app.runFrame();

    auto shot = renderer.capture();
    ASSERT_TRUE(shot) << shot.error();
    const std::uint8_t* middle = pixelAt(shot.value(), 400, 300);
    EXPECT_GT(middle[0], 200);
    EXPECT_LT(middle[1], 50);
    // The camera itself tells where the panel's centre lands, so the test depends on no projection
    // numbers.
    Vec3 greenScreen = cam->worldToScreenPoint({-4, 0, 0});
    const std::uint8_t* left =
        pixelAt(shot.value(), static_cast<int>(greenScreen.x), static_cast<int>(greenScreen.y));
    EXPECT_GT(left[1], 200);
    EXPECT_EQ(events.raycast({400, 300}, SCREEN), &red->node());
    EXPECT_EQ(events.raycast(Vec2(greenScreen), SCREEN), &green->node());

    // With its camera switched off the camera canvas is neither drawn nor hit.
    camNode->setActive(false);
    app.runFrame();
    EXPECT_EQ(events.raycast({400, 300}, SCREEN), nullptr);
}

TEST_F(UIRendererTest, SmallRoundKnobsHaveSmoothEdges) {
    auto ctx = HeadlessContext::create({800, 600});
    if (!ctx) {
        GTEST_SKIP() << "no EGL: " << ctx.error();
    }
    Screen::setSize(800, 600);
    Renderer& renderer = app.add<Renderer>(ctx.value().get());
    app.add<UISystem>();
    Node* camNode = Node::create("Camera");
    auto* cam = camNode->addComponent<Camera>();
    // White over black makes a pixel's red value a direct measure of how much of it the disc
    // covers.
    cam->backgroundColor = {0, 0, 0, 1};
    cam->backdrop = {0, 0, 0};
    // A switch knob as the toolkit draws it: the built-in disc at 24 pixels.
    ui::Image* knob = image(canvasNode, "Knob", {24, 24});
    knob->sprite = Sprite::circle();
    knob->color = {1, 1, 1, 1};
    app.runFrame();
    auto shot = renderer.capture();
    ASSERT_TRUE(shot) << shot.error();
    // Along the disc's edge, a smooth edge is a ramp of partly covered pixels; a jagged one jumps from
    // black to white.
    int edge = 0;
    int partial = 0;
    // The disc has radius 12 around (400, 300); 14 pixels to each side take in the whole edge.
    for (int y = 300 - 14; y < 300 + 14; ++y) {
        for (int x = 400 - 14; x < 400 + 14; ++x) {
            // Distance from the pixel's centre, hence the 0.5. Pixel (411, 300) is about 11.51
            // away and counts as edge; (412, 300) is about 12.51 away and is skipped.
            float r =
                std::hypot(static_cast<float>(x) + 0.5f - 400.0f, static_cast<float>(y) + 0.5f - 300.0f);
            if (std::abs(r - 12.0f) > 0.5f) {
                continue;
            }
            ++edge;
            int v = pixelAt(shot.value(), x, y)[0];
            partial += v > 40 && v < 215 ? 1 : 0;
        }
    }
    // A ring one pixel wide at radius 12 holds about 2 * pi * 12 = 75 pixels. The check also keeps
    // the division below from having a zero divisor.
    ASSERT_GT(edge, 40);
    EXPECT_GT(static_cast<float>(partial) / static_cast<float>(edge), 0.6f) << partial << " of " << edge;
}
