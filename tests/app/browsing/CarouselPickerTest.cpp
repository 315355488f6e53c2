#include "app/screens/UIManager.h"
#include "engine/core/Time.h"
#include "tests/app/browsing/CarouselRig.h"

#include <cmath>

using namespace carouseltest;

namespace {

class CarouselPickerTest : public CarouselRig {
protected:
    std::vector<std::string> eight{"A", "B", "C", "D", "E", "F", "G", "H"};
    std::vector<std::string> six{"A", "B", "C", "D", "E", "F"};

    // A finger drag across the screen, FRAMES steps long, then one frame after the release.
    void drag(float dx, int steps = 10, Vec2 from = {500.0f, 350.0f}) {
        Input::touchDown(1, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::touchMove(1, from + Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0.0f));
            frames(1);
        }
        Input::touchUp(1, from + Vec2(dx, 0.0f));
        frames(1);
    }
    // The element standing in front (nearest the camera).
    int frontIndex() {
        int best = -1;
        float nearest = 1e9f;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            float z = elements[i]->node().transform.position().z;
            if (z < nearest) {
                nearest = z;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
};

} // namespace

TEST_F(CarouselPickerTest, ElementsStandOnTheCircleAndTheSelectedOneInFront) {
    buildWheel(eight);
    picker->lerpObjects = false;
    frames(2);
    EXPECT_EQ(picker->objectCount, 8);
    EXPECT_FLOAT_EQ(picker->anglePart, 45.0f);
    picker->setSri(3);
    frames(120);
    EXPECT_NEAR(picker->wheelAngle(), 315.0f, 0.1f) << "180 + 3 x 45";
    EXPECT_EQ(frontIndex(), 3);
    Vec3 local = elements[2]->node().transform.localPosition();
    EXPECT_NEAR(local.x, std::sin(glm::radians(90.0f)) * 4.0f, 1e-4f);
    EXPECT_NEAR(local.y, std::cos(glm::radians(90.0f)) * 4.0f, 1e-4f);

    // A new child is picked up in the next frame.
    Node::create("Element8", wheelNode);
    frames(1);
    EXPECT_EQ(picker->objectCount, 9);
    EXPECT_FLOAT_EQ(picker->anglePart, 40.0f);
}

TEST_F(CarouselPickerTest, TheStoredIndexPlacesTheWheelAndSurvivesTheFirstFrames) {
    struct Case {
        int stored;
        int selected;
    };
    const Case cases[] = {{5, 5}, {-2, 6}, {19, 3}};
    for (const auto& c : cases) {
        Prefs::setInt("carousel01", c.stored);
        buildWheel(eight);
        frames(30);
        EXPECT_EQ(picker->getSelectedIndex(), c.selected) << "stored " << c.stored;
        EXPECT_EQ(frontIndex(), c.selected) << "stored " << c.stored;
        EXPECT_EQ(Prefs::getInt("carousel01"), c.selected);
        Node::destroyImmediate(wheelNode->parent());
        elements.clear();
    }
}

TEST_F(CarouselPickerTest, TiesRoundToEven) {
    const std::pair<float, int> cases[] = {{1.5f, 2},   {2.5f, 2}, {-0.5f, 0},
                                           {-1.5f, -2}, {2.2f, 2}, {2.7f, 3}};
    for (auto [v, expected] : cases) {
        EXPECT_EQ(app::roundHalfToEven(v), expected) << v;
    }
}

TEST_F(CarouselPickerTest, TheSnapFollowsTheLastMovementOnEachPlatform) {
    buildWheel(eight);
    struct Case {
        app::OS os;
        float lastSwipeOffset;
        float lastDeltaSwipe;
        float c;
        int expected;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        // The desktop: by the direction of the whole drag.
        {app::OS::Windows, -30.0f, nan, 2.3f, 2},
        {app::OS::Windows, 30.0f, nan, 2.3f, 3},
        {app::OS::Windows, 30.0f, nan, -0.2f, 0}, // either side of index 0 (the wheel's 0/360 seam)
        {app::OS::Windows, -30.0f, nan, -0.2f, -1},
        // Phones and tablets: by the last finger movement.
        {app::OS::Android, 0.0f, -4.0f, 2.3f, 2},
        {app::OS::Android, 0.0f, 4.0f, 2.3f, 3},
        {app::OS::Android, 0.0f, 1.0f, 2.3f, 2},
        {app::OS::Android, 0.0f, 1.0f, 2.6f, 3},
        {app::OS::iOS, 0.0f, nan, 2.5f, 2},
    };
    for (const auto& c : cases) {
        app::DeviceInfo::Os = c.os;
        picker->lastSwipeOffset = c.lastSwipeOffset;
        picker->lastDeltaSwipe = c.lastDeltaSwipe;
        EXPECT_EQ(picker->snapIndex(c.c), c.expected) << "c " << c.c;
    }
    app::DeviceInfo::Os = app::OS::Windows;
}

TEST_F(CarouselPickerTest, ADragTurnsTheWheelAndSettlesOnAWholeElement) {
    buildWheel(six);
    frames(30);
    ASSERT_EQ(picker->sri(), 0);
    // Less than half a step to the right still moves on to the next element in the drag's direction.
    drag(40.0f);
    frames(120);
    EXPECT_EQ(picker->getSelectedIndex(), 1);
    EXPECT_EQ(frontIndex(), 1);
    float angle = picker->wheelAngle();
    EXPECT_NEAR(std::fmod(angle - 180.0f + 360.0f, 60.0f), 0.0f, 0.5f) << "a whole element, at " << angle;

    // Back across the seam between index 0 and the last element.
    drag(-40.0f);
    frames(120);
    drag(-40.0f);
    frames(120);
    EXPECT_EQ(picker->getSelectedIndex(), 5);
    EXPECT_EQ(frontIndex(), 5);
    EXPECT_EQ(Prefs::getInt("carousel01"), picker->sri());
}

TEST_F(CarouselPickerTest, ADragIsIgnoredWhileTheWheelIsCovered) {
    Node* hubNode = Node::create("Hub");
    auto* hub = hubNode->addComponent<app::UIManager>();
    buildWheel(six);
    frames(30);
    const char* covers[] = {"error", "modal"};
    for (const char* cover : covers) {
        hub->showingError = std::string(cover) == "error";
        hub->showingModalView = std::string(cover) == "modal";
        drag(200.0f);
        frames(60);
        EXPECT_EQ(picker->sri(), 0) << cover;
    }
    hub->showingError = false;
    hub->showingModalView = false;
    drag(200.0f);
    frames(60);
    EXPECT_NE(picker->sri(), 0);
}

TEST_F(CarouselPickerTest, IdleTurnsTheWheelUntilTheNextTouch) {
    buildWheel(six);
    picker->snapSpeed = 20.0f;
    frames(30);
    int before = picker->sri();
    app.runFrames(static_cast<int>(15.5f * 60.0f)); // past the idle time
    ASSERT_TRUE(picker->idle);
    float a0 = picker->wheelAngle();
    frames(60);
    float turned = std::fmod(picker->wheelAngle() - a0 + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 20.0f, 0.5f) << "snapSpeed degrees per second";
    // The index follows the element nearest the front.
    float c = (picker->wheelAngle() - 180.0f) / 60.0f;
    EXPECT_EQ(picker->sri(), app::roundHalfToEven(c));
    (void)before;

    // The first touch stops it, and the wheel does not jump in that frame.
    float a1 = picker->wheelAngle();
    Input::touchDown(1, {500.0f, 350.0f});
    frames(1);
    EXPECT_FALSE(picker->idle);
    EXPECT_NEAR(picker->wheelAngle(), a1, 1e-3f);
    Input::touchUp(1, {500.0f, 350.0f});
    frames(120);
    EXPECT_NEAR(std::fmod(picker->wheelAngle() - 180.0f + 360.0f, 60.0f), 0.0f, 0.5f);
}

TEST_F(CarouselPickerTest, SettingTheIndexAnnouncesItAndFrozenWheelsStandStill) {
    buildWheel(six);
    frames(30);
    int changes = 0;
    auto token = picker->OnSelectedObjectChange.add([&] { ++changes; });
    picker->setSri(2);
    EXPECT_EQ(changes, 2) << "a change is announced twice";
    picker->setSri(2);
    EXPECT_EQ(changes, 3) << "every assignment at least once";
    picker->OnSelectedObjectChange.remove(token);
    EXPECT_EQ(picker->goToNode(&elements[2]->node()), std::optional<bool>(true));
    EXPECT_EQ(picker->goToNode(&elements[4]->node()), std::optional<bool>(false));
    EXPECT_EQ(picker->sri(), 4);
    EXPECT_EQ(picker->goToNode(camera->getComponent<Camera>() != nullptr ? &camera->node() : nullptr),
              std::nullopt);

    picker->hasSelected = true;
    float angle = picker->wheelAngle();
    frames(60);
    EXPECT_FLOAT_EQ(picker->wheelAngle(), angle);
}
