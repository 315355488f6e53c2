#include "app/scenes/UiGalleryScene.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

const std::uint8_t* pixel(const Image& img, int x, int yFromTop) {
    return img.pixel(x, yFromTop);
}

} // namespace

// Builds the gallery headless, writes screenshots into the build folder (gallery-*.png) and checks a few
// places whose colours the widgets decide.
TEST(UiGallery, RendersEveryWidgetHeadless) {
    auto ctx = HeadlessContext::create({1280, 720});
    if (!ctx) {
        GTEST_SKIP() << "no EGL: " << ctx.error();
    }
    LogCapture log;
    Application app;
    Screen::setSize(1280, 720);
    {
        Renderer& renderer = app.add<Renderer>(ctx.value().get());
        app.add<ui::UISystem>();
        Scene* scene = app.scenes().createScene("Gallery");
        app::buildUiGallery(*scene);
        std::string dir = std::string(SHOWCASE_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        auto shoot = [&](const std::string& name) {
            EXPECT_TRUE(renderer.screenshot(dir + "/gallery-" + name + ".png"));
            auto shot = renderer.capture();
            EXPECT_TRUE(shot);
            return shot ? shot.value() : Image{};
        };

        app.runFrames(40); // the card is scaling in; the panel is still hidden
        Image start = shoot("start");
        ASSERT_FALSE(start.empty());
        // The "Tracking" switch is on: its track is filled with the accent colour.
        const std::uint8_t* on = pixel(start, 32 + 236 + 10, 100 + 56 + 16);
        EXPECT_GT(on[2], 200);
        EXPECT_LT(on[0], 100);
        // "Ship motion" is off: a grey track.
        const std::uint8_t* off = pixel(start, 32 + 236 + 54, 100 + 100 + 16);
        EXPECT_NEAR(off[0], off[2], 25);

        app.runFrames(110); // the slide panel is out at the right edge, over a dimmed backdrop
        Image out = shoot("panel-out");
        ASSERT_FALSE(out.empty());
        EXPECT_NEAR(pixel(out, 1200, 600)[0], 52, 6);
        EXPECT_LT(pixel(out, 32 + 236 + 10, 100 + 56 + 16)[2], on[2]);

        app.runFrames(80); // the panel went back in; the zoom label shows the new scale
        Image back = shoot("panel-in");
        ASSERT_FALSE(back.empty());
        EXPECT_NEAR(pixel(back, 1265, 600)[0], 24, 6);
        EXPECT_GT(pixel(back, 910, 600)[0], 200) << "the pointing chart's light panel";

        // A tap on "Show error" brings the error screen up in the middle; its button dismisses it.
        auto tap = [&](Vec2 topLeftPos) {
            Vec2 p{topLeftPos.x, 720.0f - topLeftPos.y};
            for (bool down : {true, false}) {
                ui::UIInputFrame f;
                f.screenSize = {1280, 720};
                f.pointers.push_back({0, p, down, !down, down});
                app.ui().events().process(f);
            }
        };
        tap({142, 531});
        app.runFrames(30);
        Node* error = scene->find("Error");
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->activeInHierarchy());
        Image shown = shoot("error");
        ASSERT_FALSE(shown.empty());
        EXPECT_GT(pixel(shown, 640, 330)[0], pixel(shown, 640, 330)[2] + 10) << "the reddish error panel";
        tap({640 + 230 - 90, 360 + 110 - 40});
        app.runFrames(30);
        EXPECT_FALSE(error->activeInHierarchy());
    }
    EXPECT_FALSE(log.contains(LogLevel::Error, "")) << "errors while building or running the gallery";
    app.scenes().unloadAll();
}
