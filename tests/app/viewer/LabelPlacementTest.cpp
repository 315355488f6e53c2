// Where labels go: a marker's place on the screen (hidden behind the camera or off the screen, never drawn
// mirrored) and the pills' layout around their anchors (no overlaps, on the canvas, the chosen one first).

#include "app/viewer/LabelLayout.h"
#include "app/viewer/ScreenAnchor.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

using app::LabelBox;
using app::LabelLayout;
using app::LabelPlacement;
using engine::Vec2;
using engine::Vec3;

namespace {

// Positions count from the canvas centre with y upwards, so x runs from -500 to 500 and y from
// -400 to 400.
const Vec2 CANVAS{1000.0f, 800.0f};

// Two boxes overlap only when their centres are closer than half the summed sizes on both axes at
// once. For two 90 x 28 pills that means less than 90 across and less than 28 up. Pills that just
// touch pass, because the comparison is strict.
bool overlap(const LabelPlacement& a, Vec2 sa, const LabelPlacement& b, Vec2 sb) {
    const Vec2 d = glm::abs(a.centre - b.centre);
    return d.x < (sa.x + sb.x) * 0.5f && d.y < (sa.y + sb.y) * 0.5f;
}

// With a margin of 16 the usable half canvas is 484 x 384, so a 90 x 28 pill may have its centre
// at most 439 across and 370 up. The extra thousandth absorbs float rounding for a pill set right
// against the margin.
bool inside(const LabelPlacement& p, Vec2 size, float margin) {
    const Vec2 half = CANVAS * 0.5f - Vec2(margin);
    return std::abs(p.centre.x) + size.x * 0.5f <= half.x + 1e-3f &&
           std::abs(p.centre.y) + size.y * 0.5f <= half.y + 1e-3f;
}

} // namespace

TEST(ScreenAnchor, APointBehindTheCameraOrOffTheScreenIsNotVisible) {
    engine::Screen::setSize(1000, 800);
    engine::Application app;
    app.scenes().createScene("S");
    auto* cam = engine::Node::create("Camera")->addComponent<engine::Camera>();
    // The angle is vertical: 5 units ahead the view reaches 5 * tan 30 = 2.89 up and, times the
    // aspect of 1.25, 3.61 to the side. Points at 1 fall inside it, points at 20 far outside.
    cam->fieldOfView = 60.0f;
    struct Case {
        const char* what;
        Vec3 world;
        bool visible;
    };
    // Dividing by a negative depth flips both signs, so (1, 1, -5) would land on the canvas at the
    // lower left. The projected position alone therefore cannot tell front from behind.
    const Case cases[] = {
        {"straight ahead", {0, 0, 5}, true},
        {"ahead, up and to the right", {1, 1, 5}, true},
        {"behind, where the projection would mirror it to the middle", {0, 0, -5}, false},
        {"behind and to the side", {1, 1, -5}, false},
        {"in front, off the right edge", {20, 0, 5}, false},
        {"in front, below the screen", {0, -20, 5}, false},
        {"nearer than the near plane", {0, 0, 0.01f}, false},
    };
    for (const Case& c : cases) {
        const app::ScreenAnchor a = app::ScreenAnchor::of(*cam, c.world, CANVAS);
        EXPECT_EQ(a.visible, c.visible) << c.what;
    }
    const app::ScreenAnchor ahead = app::ScreenAnchor::of(*cam, {0, 0, 5}, CANVAS);
    EXPECT_NEAR(ahead.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ahead.depth, 5.0f, 1e-4f);
    const app::ScreenAnchor upRight = app::ScreenAnchor::of(*cam, {1, 1, 5}, CANVAS);
    EXPECT_GT(upRight.position.x, 0.0f);
    EXPECT_GT(upRight.position.y, 0.0f);
}

TEST(LabelLayout, PillsStandNearTheirAnchorsWithoutOverlappingOrLeavingTheCanvas) {
    const Vec2 pill{90.0f, 28.0f};
    struct Case {
        const char* what;
        std::vector<Vec2> anchors;
    };
    const Case cases[] = {
        {"apart", {{-300, 0}, {0, 0}, {300, 0}}},
        {"all on one point", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"in a column", {{0, -20}, {0, 0}, {0, 20}, {0, 40}}},
        {"at the edges", {{-495, 395}, {495, -395}, {495, 395}}},
    };
    for (const Case& c : cases) {
        std::vector<LabelBox> boxes;
        for (std::size_t i = 0; i < c.anchors.size(); ++i) {
            // The index doubles as the distance, so no two pills of a case are equally near.
            boxes.push_back({c.anchors[i], pill, true, false, static_cast<float>(i)});
        }
        const auto placed = LabelLayout::place(boxes, CANVAS, 16.0f);
        int shown = 0;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i].shown) {
                continue;
            }
            ++shown;
            EXPECT_TRUE(inside(placed[i], pill, 16.0f)) << c.what << " #" << i;
            // An anchor may itself lie outside the margin: the pill for (495, 395) can come no
            // closer than (439, 370), about 61 away. The bound leaves room for that and for
            // stepping round neighbours.
            EXPECT_LT(glm::length(placed[i].centre - c.anchors[i]),
                      2.0f * LabelLayout::LEAD + 2.0f * pill.y + pill.x)
                << c.what << ": near its anchor";
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                if (placed[j].shown) {
                    EXPECT_FALSE(overlap(placed[i], pill, placed[j], pill))
                        << c.what << " #" << i << "/" << j;
                }
            }
        }
        // One of four crowded pills may fade, but a case with three anchors must show them all.
        EXPECT_GE(shown, std::min<int>(3, static_cast<int>(c.anchors.size()))) << c.what;
    }
}

TEST(LabelLayout, TheChosenLabelComesFirstHiddenOnesTakeNoRoomAndSpotsAreKept) {
    const Vec2 pill{90.0f, 28.0f};
    std::vector<LabelBox> boxes = {
        {{0, 0}, pill, true, false, 1.0f},
        {{0, 0}, pill, true, true, 9.0f},   // chosen, though farther
        {{0, 0}, pill, false, false, 0.0f}, // its marker is off the screen
    };
    auto placed = LabelLayout::place(boxes, CANVAS, 16.0f);
    EXPECT_TRUE(placed[1].shown);
    EXPECT_EQ(placed[1].spot, 0) << "the chosen one takes the first spot, above its anchor";
    EXPECT_GT(placed[1].centre.y, 0.0f);
    EXPECT_TRUE(placed[0].shown);
    EXPECT_NE(placed[0].spot, 0);
    EXPECT_FALSE(placed[2].shown);

    // Next frame, with the spots remembered, nobody hops.
    boxes[0].previousSpot = placed[0].spot;
    boxes[1].previousSpot = placed[1].spot;
    boxes[0].anchor = boxes[1].anchor = {3, 2};
    const auto again = LabelLayout::place(boxes, CANVAS, 16.0f);
    EXPECT_EQ(again[0].spot, placed[0].spot);
    EXPECT_EQ(again[1].spot, placed[1].spot);

    // Crowded beyond every spot, the others fade; the chosen one is still shown, on the canvas.
    std::vector<LabelBox> crowd(30, LabelBox{{0, 0}, {300, 60}, true, false, 1.0f});
    // All thirty share one anchor and one distance, and the chosen box is the last, so only this
    // flag can bring it forward.
    crowd[29].selected = true;
    const auto packed = LabelLayout::place(crowd, CANVAS, 16.0f);
    EXPECT_TRUE(packed[29].shown);
    EXPECT_LT(std::count_if(packed.begin(), packed.end(), [](const LabelPlacement& p) { return p.shown; }),
              30);
}

TEST(LabelLayout, TheLineMeetsThePillsOutlineOnTheWayToTheAnchor) {
    const Vec2 size{100.0f, 20.0f};
    EXPECT_EQ(LabelLayout::lineEnd({0, -50}, {0, 0}, size), Vec2(0, -10));
    EXPECT_EQ(LabelLayout::lineEnd({200, 0}, {0, 0}, size), Vec2(50, 0));
    // Half the pill is 50 x 10. The line leaves the box on the axis that runs out first: min(50 /
    // 100, 10 / 100) = 0.1 of the way to (100, -100), which is (10, -10).
    const Vec2 corner = LabelLayout::lineEnd({100, -100}, {0, 0}, size);
    EXPECT_NEAR(corner.y, -10.0f, 1e-4f);
    EXPECT_NEAR(corner.x, 10.0f, 1e-4f);
}
