/*
 * Builds a canvas with a placeholder card for a tall and a wide screen, then switches the card's
 * picture node on and off. The card is never told directly: it follows the state of that node when
 * frames run, so each change is followed by a frame before the background and caption are checked.
 */
#include "app/viewer/PlaceholderCard.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using engine::Vec2;

// The picture the model manager shows (its size delta (1, height / width)) lands on a white card with the
// offline caption, fitted inside the screen whatever its shape, and the card goes when the picture does.
TEST(PlaceholderCard, ThePictureSitsOnACardWithTheCaptionFittedToTheScreen) {
    for (Vec2 screen : {Vec2{411.0f, 891.0f}, Vec2{1024.0f, 768.0f}}) {
        SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
        engine::Application app;
        app.scenes().createScene("Viewer");
        engine::Node* canvasNode = engine::Node::create("Canvas");
        canvasNode->addComponent<engine::ui::RectTransform>();
        auto* canvas = canvasNode->addComponent<engine::ui::Canvas>();
        // Lays the canvas out in every frame at the size under test; the sizes and corners read
        // below depend on it.
        app.addSystem(engine::FrameStep::Layout,
                      [&] { engine::ui::LayoutSystem::layoutCanvas(*canvas, screen); });
        auto* card = app::PlaceholderCard::create(*canvasNode);
        app.runFrame();
        EXPECT_FALSE(card->background->enabled()) << "no card without a picture";
        EXPECT_FALSE(card->caption->node().activeInHierarchy());

        card->picture->setActive(true);
        // Only the shape counts here: 1 wide and 0.75 high stands for a 4:3 picture.
        card->picture->getComponent<engine::ui::RectTransform>()->setSizeDelta({1.0f, 0.75f});
        app.runFrames(2);
        EXPECT_TRUE(card->background->enabled());
        EXPECT_EQ(card->caption->text,
                  "Offline: showing the picture; the 3D model downloads when you are online");
        EXPECT_TRUE(card->caption->node().activeInHierarchy());
        const Vec2 picture = card->picture->getComponent<engine::ui::RectTransform>()->size();
        EXPECT_NEAR(picture.y / picture.x, 0.75f, 1e-3f) << "the picture keeps its shape";
        // Guards against a tiny picture that would pass the fitting checks: it must be wider than
        // 205.5 on the 411 screen and wider than 280 on the 1024 one.
        EXPECT_GT(picture.x, 0.5f * std::min(screen.x, 560.0f));
        const auto corners = card->node().getComponent<engine::ui::RectTransform>()->worldCorners();
        // Corner 0 has the smallest coordinates and corner 2 the largest, so these two settle
        // whether the whole card is on the screen.
        EXPECT_GE(corners[0].x, 0.0f);
        EXPECT_GE(corners[0].y, 0.0f);
        EXPECT_LE(corners[2].x, screen.x);
        EXPECT_LE(corners[2].y, screen.y);

        card->picture->setActive(false);
        app.runFrame();
        EXPECT_FALSE(card->background->enabled());
    }
}
