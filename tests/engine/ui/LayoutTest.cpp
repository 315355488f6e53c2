/*
 * Checks where layout groups, fitters, anchors and the canvas scaler put rectangles and how large
 * they make them. The tests build a small tree under the fixture's canvas, set its properties and
 * call layout() before they read what a group, fitter or scaler worked out; a later change to
 * those needs another layout(). Expected numbers follow by hand from sizes, spacing and padding.
 * The grid and row tables build a new parent for each case and switch it off afterwards, so that
 * it stays out of the next case.
 */
#include "UiFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <vector>

using namespace uitest;

namespace {

class LayoutTest : public UiFixture {};

// The lower-left corner of a rectangle in its parent's rectangle, measured from the parent's upper left
// (x right, y down), as a designer reads a grid.
Vec2 fromTopLeft(RectTransform& child) {
    // The child must have a parent with a RectTransform, since the pointer is used without a
    // check.
    RectTransform* parent = child.parentRect();
    Rect pr = parent->rect();
    Vec3 lp = child.transform().localPosition();
    Rect r = child.rect();
    // Gives the child's upper-left corner. Both rectangles are relative to their own pivots, so
    // the child's local position is added to bring its edges into the parent's space, and y is
    // turned round by subtracting from the parent's top. In a 330 x 400 parent with a centred
    // pivot, a left edge at -155 and a top at 180 give (10, 20).
    return {lp.x + r.x - pr.x, (pr.y + pr.height) - (lp.y + r.y + r.height)};
}

} // namespace

TEST_F(LayoutTest, GridPlacesCellsRowByRowFromTheUpperLeft) {
    struct Case {
        const char* name;
        GridConstraint constraint;
        int count;
        TextAnchor alignment;
        std::vector<Vec2> expected; // upper-left corners of children 0..4
    };
    // Grid 330 wide, cells 100 x 50, spacing (10, 5), padding left 10, top 20.
    const Case cases[] = {
        {"three fixed columns",
         GridConstraint::FixedColumnCount,
         3,
         TextAnchor::UpperLeft,
         {{10, 20}, {120, 20}, {230, 20}, {10, 75}, {120, 75}}},
        {"two fixed columns, centred",
         GridConstraint::FixedColumnCount,
         2,
         TextAnchor::UpperCenter,
         {{60, 20}, {170, 20}, {60, 75}, {170, 75}, {60, 130}}},
        {"flexible: as many as fit",
         GridConstraint::Flexible,
         0,
         TextAnchor::UpperLeft,
         {{10, 20}, {120, 20}, {10, 75}, {120, 75}, {10, 130}}},
    };
    for (const auto& c : cases) {
        RectTransform* gridRect = rect(canvasNode, c.name, {330, 400});
        auto* grid = gridRect->node().addComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        // The order is left, right, top, bottom. The top value starts the first row at 20, and
        // each further row adds 50 + 5, giving 75 and 130.
        grid->padding = {10, 10, 20, 0};
        // Inside the padding 310 units are left. Three columns need 3 x 100 + 2 x 10 = 320, so the
        // flexible grid settles for two, while a fixed count of three is kept even though it runs
        // into the right padding.
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        // Centring shares out what the columns leave: two take 210 of 310, and half of the spare
        // 100 plus the left padding puts the first at 60.
        grid->childAlignment = c.alignment;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) {
            // No case expects a size of 7 x 7, so a cell the grid failed to resize would show up.
            cells.push_back(rect(&gridRect->node(), "Cell", {7, 7}));
        }
        // An inactive child takes no cell.
        rect(&gridRect->node(), "Hidden", {7, 7})->node().setActive(false);
        layout();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(fromTopLeft(*cells[i]), c.expected[i]) << c.name << " cell " << i;
            EXPECT_EQ(cells[i]->size(), Vec2(100, 50)) << c.name;
        }
        gridRect->node().setActive(false);
    }
}

TEST_F(LayoutTest, FitterReplacesAHandSetHeightWithTheLaidOutOne) {
    RectTransform* content = rect(canvasNode, "Content", {200, 10});
    auto* group = content->node().addComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    group->padding = {0, 0, 6, 300};
    content->node().addComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (float h : {40.0f, 60.0f}) {
        rect(&content->node(), "Row", {200, 7})->node().addComponent<LayoutElement>()->preferredHeight = h;
    }
    // Lets the group replace the rows' own height of 7 with their preferred 40 and 60. With
    // expansion off, the rows keep exactly those heights.
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    // Far too small for the rows, so the check fails if the fitter leaves it or only adds to it.
    content->setSizeWithCurrentAnchors(Axis::Vertical, 3.14159f);
    layout();
    EXPECT_FLOAT_EQ(content->size().y, 6 + 40 + 4 + 60 + 300);
    auto rows = content->node().children();
    EXPECT_EQ(fromTopLeft(*rows[1]->getComponent<RectTransform>()), Vec2(0, 6 + 40 + 4));
}

TEST_F(LayoutTest, RectanglesKeepTheirAnchoredPositionWhenTheParentResizes) {
    RectTransform* parent = rect(canvasNode, "Parent", {200, 100});
    RectTransform* child = rect(&parent->node(), "Child", {20, 10});
    // Anchors and pivot both sit at upper-right corners, which makes the anchored position the
    // offset from the parent's corner to the child's.
    child->setAnchors({1, 1}, {1, 1});
    child->setPivot({1, 1});
    child->setAnchoredPosition({-5, -5});
    layout();
    // The child's upper-right corner sits 5 units inside the parent's.
    EXPECT_EQ(Vec2(child->transform().localPosition()), Vec2(95, 45));
    // Half the parent's width goes from 100 to 150, so its corner moves right by 50 and the
    // child's local x goes from 95 to 145, while the offset of -5 stays.
    parent->setSizeDelta({300, 100});
    layout();
    EXPECT_EQ(child->anchoredPosition(), Vec2(-5, -5));
    EXPECT_EQ(Vec2(child->transform().localPosition()), Vec2(145, 45));
    // Writing the local position moves the anchored position with it.
    child->transform().setLocalPosition({100, 0, 0});
    // The parent's corner is at (150, 50), so a local position of (100, 0) lies 50 left of it and
    // 50 below.
    EXPECT_EQ(child->anchoredPosition(), Vec2(-50, -50));

    RectTransform* filler = rect(&parent->node(), "Filler", {1, 1});
    // The arguments are the margins left, bottom, right and top: 300 - 10 - 30 = 260 wide and 100
    // - 20 - 40 = 40 high. The upper-right offset is negative because it points inward from its
    // anchor.
    filler->stretch(10, 20, 30, 40);
    EXPECT_EQ(filler->size(), Vec2(300 - 40, 100 - 60));
    EXPECT_EQ(filler->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(filler->offsetMax(), Vec2(-30, -40));
}

TEST_F(LayoutTest, ScalerBlendsWidthAndHeightRatios) {
    auto* scaler = canvasNode->addComponent<CanvasScaler>();
    scaler->referenceResolution = {400, 600};
    struct Case {
        float match;
        float scale;
    };
    // The screen is 800 x 600: twice the reference width, the reference height.
    for (const auto& c : {Case{0.0f, 2.0f}, Case{1.0f, 1.0f}, Case{0.5f, 1.41421356f}}) {
        // A match of 0 follows the width, 800 / 400 = 2, and 1 follows the height, 600 / 600 = 1.
        // Halfway gives the geometric mean, the square root of 2 x 1, and not the average 1.5.
        scaler->matchWidthOrHeight = c.match;
        layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.match;
        // The canvas shrinks in its own units as the scale grows, so that together they still span
        // the 800 pixels: at scale 2 it is 400 wide, the reference width.
        EXPECT_NEAR(canvas->size().x, 800.0f / c.scale, 1e-3f) << c.match;
        EXPECT_NEAR(canvasNode->transform.localScale().x, c.scale, 1e-5f);
    }
}

TEST_F(LayoutTest, RowSharesSpareRoomByFlexibility) {
    struct Case {
        const char* name;
        bool control;
        bool expand;
        float flexibleOfLast; // < 0: none set
        std::vector<float> x;
        std::vector<float> width;
    };
    // A row 320 wide with spacing 10 and three children that prefer 60 each.
    const Case cases[] = {
        {"sized and expanded evenly", true, true, -1, {0, 110, 220}, {100, 100, 100}},
        {"sized, spare room to the flexible one", true, false, 1, {0, 70, 140}, {60, 60, 180}},
        {"not sized, spread into equal shares", false, true, -1, {20, 130, 240}, {60, 60, 60}},
        {"not sized, not expanded, packed in the middle", false, false, -1, {60, 130, 200}, {60, 60, 60}},
    };
    // Spacing takes 20 of the 320, leaving 300. Even expansion gives 100 each; with one flexible
    // child, the spare 300 - 180 = 120 all goes to it, making 180. Unsized children stay 60 wide
    // and sit in the middle of their 100-wide shares, 20 in from the edge, or are packed into 200
    // with 60 free on either side.
    for (const auto& c : cases) {
        RectTransform* row = rect(canvasNode, c.name, {320, 40});
        auto* group = row->node().addComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        group->childControlWidth = c.control;
        group->childForceExpandWidth = c.expand;
        group->childAlignment = TextAnchor::MiddleCenter;
        std::vector<RectTransform*> kids;
        for (int i = 0; i < 3; ++i) {
            RectTransform* k = rect(&row->node(), "Child", {60, 20});
            auto* le = k->node().addComponent<LayoutElement>();
            le->preferredWidth = 60;
            // A negative entry leaves the element's flexible width untouched instead of writing
            // the marker into it.
            if (i == 2 && c.flexibleOfLast >= 0) {
                le->flexibleWidth = c.flexibleOfLast;
            }
            kids.push_back(k);
        }
        layout();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(fromTopLeft(*kids[i]).x, c.x[i], 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(kids[i]->size().x, c.width[i], 0.01f) << c.name << " child " << i;
            // Children 20 high in a row of 40 leave 20 spare, half of it above, whatever the case
            // does with widths.
            EXPECT_NEAR(fromTopLeft(*kids[i]).y, 10.0f, 0.01f) << c.name << ": centred across";
        }
        row->node().setActive(false);
    }
}
