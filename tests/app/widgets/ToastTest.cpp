#include "app/widgets/Toast.h"

#include "WidgetFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using namespace widgettest;

namespace {

class ToastTest : public WidgetFixture {
protected:
    app::Toast* toast = app::Toast::create(*canvasNode);
    // The pill's corners in canvas pixels (left, bottom, right, top).
    [[nodiscard]] Vec4 pillRect() const {
        const auto corners = toast->pill->worldCorners();
        return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }
};

} // namespace

TEST_F(ToastTest, AMessageShowsForTwoSecondsThenFadesAndANewOneStartsOver) {
    EXPECT_FLOAT_EQ(toast->group->alpha(), 0.0f) << "hidden until the first message";
    toast->Show("Tracking on");
    app.runFrames(60 * 2 - 2);
    EXPECT_TRUE(toast->shown());
    EXPECT_FLOAT_EQ(toast->group->alpha(), 1.0f);
    app.runFrames(10);
    EXPECT_GT(toast->group->alpha(), 0.0f);
    EXPECT_LT(toast->group->alpha(), 1.0f) << "fading";
    toast->Show("Radome off");
    EXPECT_EQ(toast->text(), "Radome off");
    EXPECT_FLOAT_EQ(toast->group->alpha(), 1.0f);
    app.runFrames(60 * 2 + 20);
    EXPECT_FALSE(toast->shown());
    EXPECT_FLOAT_EQ(toast->group->alpha(), 0.0f);
    EXPECT_FALSE(toast->group->blocksRaycasts) << "it never takes the pointer";
}

TEST_F(ToastTest, ThePillHugsItsCaptionAtTheTopCentreWithinTheCanvas) {
    toast->Show("Tracking on");
    app.runFrame();
    const Vec4 shortPill = pillRect();
    EXPECT_NEAR((shortPill.x + shortPill.z) * 0.5f, SCREEN.x * 0.5f, 0.5f) << "centred";
    EXPECT_NEAR(shortPill.w, SCREEN.y - 24.0f, 0.5f) << "below the top edge";
    EXPECT_NEAR(shortPill.z - shortPill.x, toast->label->preferredSize().x + 32.0f, 0.5f);

    toast->Show(std::string(200, 'W'));
    app.runFrame();
    const Vec4 longPill = pillRect();
    EXPECT_GE(longPill.x, 16.0f - 0.5f);
    EXPECT_LE(longPill.z, SCREEN.x - 16.0f + 0.5f);
}
