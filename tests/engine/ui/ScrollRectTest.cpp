#include "engine/ui/ScrollRect.h"

#include "UiFixture.h"

using namespace uitest;

namespace {

// A 200 x 200 view over 600 x 1000 content whose upper left starts at the view's upper left.
class ScrollRectTest : public UiFixture {
protected:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        Image* view = image(canvasNode, "View", {200, 200});
        scroll = view->node().addComponent<ScrollRect>();
        content = rect(&view->node(), "Content", {600, 1000});
        content->setAnchors({0, 1}, {0, 1});
        content->setPivot({0, 1});
        content->setAnchoredPosition({0, 0});
        scroll->content = content;
        layout();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            scroll->step(1.0f / 60.0f);
        }
    }
};

} // namespace

TEST_F(ScrollRectTest, NormalisedPositionRunsFromTheTopLeft) {
    EXPECT_EQ(scroll->normalizedPosition(), Vec2(0, 1));
    scroll->setNormalizedPosition({1, 0});
    EXPECT_EQ(content->anchoredPosition(), Vec2(-400, 800));
    scroll->setNormalizedPosition({0.5f, 0.5f});
    EXPECT_EQ(content->anchoredPosition(), Vec2(-200, 400));
}

TEST_F(ScrollRectTest, OverDraggedContentFollowsElasticallyAndSpringsBack) {
    // Pull the content down past its top; the drag counts from the press.
    press({400, 300});
    move({400, 290});
    EXPECT_EQ(content->anchoredPosition().y, 0.0f) << "not a drag yet";
    move({400, 200});
    float first = content->anchoredPosition().y;
    EXPECT_LT(first, 0.0f);
    move({400, 100});
    float stretched = content->anchoredPosition().y;
    EXPECT_LT(stretched, first);
    EXPECT_GT(stretched, -180.0f); // rubber band: less than the finger moved
    release({400, 100});
    frames(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
}

TEST_F(ScrollRectTest, InertiaKeepsTheContentMovingAndDecays) {
    scroll->setNormalizedPosition({0, 0.5f});
    scroll->setVelocity({0, 300});
    float before = content->anchoredPosition().y;
    frames(1);
    EXPECT_GT(content->anchoredPosition().y, before);
    frames(600);
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
    // A switched-off axis does not move.
    scroll->horizontal = false;
    scroll->setVelocity({500, 0});
    float x = content->anchoredPosition().x;
    frames(10);
    EXPECT_EQ(content->anchoredPosition().x, x);
}

TEST_F(ScrollRectTest, WheelScrollsTheOneAxisOfAVerticalView) {
    scroll->horizontal = false;
    PointerEventData e;
    e.scrollDelta = {0, -1}; // towards the user: further down the list
    scroll->onScroll(e);
    EXPECT_EQ(content->anchoredPosition(), Vec2(0, 20));
}
