/*
 * Checks what images and labels would draw, read from the vertices and text layouts they produce
 * rather than from rendered pixels. Images fill a UIMesh, either directly through populate() or
 * through CanvasMesher for the whole canvas, and the tests measure its triangles and colours. Text
 * tests avoid exact glyph widths, which depend on the font, and compare a layout with its
 * rectangle or with another layout.
 */
#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasMesher.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"

#include <cmath>

using namespace uitest;

namespace {

class GraphicsTest : public UiFixture {};

// Sums the triangles of the mesh, reading every three vertices in a row as one triangle. Each adds
// half the absolute cross product of two of its edges, so the winding does not matter, but
// overlapping triangles count twice and make the sum too large.
float area(const UIMesh& mesh) {
    float a = 0.0f;
    for (const auto& b : mesh.batches()) {
        // Adding 2 to the index, rather than taking 2 from the unsigned size, keeps an empty batch
        // from wrapping round to a huge bound.
        for (std::size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
            Vec2 p = b.vertices[i].position, q = b.vertices[i + 1].position, r = b.vertices[i + 2].position;
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
    }
    return a;
}

} // namespace

TEST_F(GraphicsTest, RadialFillCoversItsShareOfTheRectangle) {
    Image* img = image(canvasNode, "Progress", {100, 60});
    img->type = ImageType::Filled;
    layout();
    for (float amount : {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        img->setFillAmount(amount);
        UIMesh mesh;
        img->populate(mesh, 1.0f);
        // By symmetry each quarter turn from the top covers a quarter of the rectangle, and within the first
        // eighth (to the corner) the swept area grows as tan of the angle.
        float expected = 100.0f * 60.0f * amount;
        // An eighth of a turn is 45 degrees. The sweep meets the top edge 30 x tan 45 = 30 units
        // from the middle, short of the corner at 50, so the area is 0.5 x 30 x 30 = 450 and not
        // the plain share of 750.
        if (amount == 0.125f) {
            expected = 0.5f * 30.0f * 30.0f * std::tan(45.0f * math::DEG2RAD);
        }
        EXPECT_NEAR(area(mesh), expected, 1.0f) << amount;
    }
    // Clockwise from the top: the first quarter lies right of the centre, above it.
    img->setFillAmount(0.2f);
    UIMesh mesh;
    img->populate(mesh, 1.0f);
    // A fill of 0.2 is 72 degrees, less than a quarter turn, so no vertex may pass left of or
    // below the centre at (400, 300). The small margin allows for rounding.
    for (const auto& v : mesh.batches().front().vertices) {
        EXPECT_GE(v.position.x, 400.0f - 1e-3f);
        EXPECT_GE(v.position.y, 300.0f - 1e-3f);
    }
}

TEST_F(GraphicsTest, GroupsFadeTheGraphicsBelowThemAndHiddenOnesAddNothing) {
    Node* panel = &rect(canvasNode, "Panel", {300, 300})->node();
    auto* group = panel->addComponent<CanvasGroup>();
    Image* img = image(panel, "Image", {50, 50});
    img->color = {1, 0, 0, 0.5f};
    group->setAlpha(0.5f);
    layout();
    UIMesh mesh;
    CanvasMesher::build(*canvas, mesh);
    ASSERT_FALSE(mesh.batches().empty());
    // The group's alpha is already multiplied into the vertex colour: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(mesh.batches().front().vertices.front().color.a, 0.25f);
    group->setAlpha(0.0f);
    // The mesh still holds the first result, so finding it empty also shows that build() discards
    // what was there before.
    CanvasMesher::build(*canvas, mesh);
    EXPECT_TRUE(mesh.batches().empty());
}

TEST_F(GraphicsTest, TextWrapsAtItsWidthAndLinesBreakAtNewlines) {
    auto* label = rect(canvasNode, "Label", {120, 100})->node().addComponent<Text>();
    label->fontSize = 20;
    label->text = "one two three four";
    TextLayout wrapped = label->layoutText();
    EXPECT_GT(wrapped.lineWidths.size(), 1U);
    for (float w : wrapped.lineWidths) {
        EXPECT_LE(w, 120.0f);
    }
    label->wrap = false;
    TextLayout oneLine = label->layoutText();
    EXPECT_EQ(oneLine.lineWidths.size(), 1U);
    EXPECT_GT(oneLine.width, 120.0f);
    label->text = "a\nb\nc";
    EXPECT_EQ(label->layoutText().lineWidths.size(), 3U);
    // Bold is wider than light for the same text.
    label->text = "Wide words";
    label->fontWeight = FontWeight::Bold;
    // One label serves for both weights, so the bold width has to be read before the weight
    // changes.
    float bold = label->preferredSize().x;
    label->fontWeight = FontWeight::Light;
    EXPECT_GT(bold, label->preferredSize().x);
}

TEST_F(GraphicsTest, TextThatRunsPastItsRectangleEndsInAnEllipsis) {
    const std::string ellipsis = "\u2026";
    struct Case {
        const char* name;
        std::string text;
        Vec2 size;
        bool wrap;
        bool cut;
    };
    const Case cases[] = {
        {"a short line fits", "SeaTrack 60", {300, 30}, false, false},
        {"a long line is cut at the width", "SeaTrack 125 Ku/Ka with the dual feed", {150, 30}, false, true},
        {"wrapped text is cut after the last line that fits",
         "one two three four five six seven eight",
         {120, 50},
         true,
         true},
        {"wrapped text that fits stays whole", "one two three", {120, 200}, true, false},
        {"a rectangle lower than a line still shows the line", "one", {120, 8}, true, false},
    };
    for (const auto& c : cases) {
        auto* label = rect(canvasNode, c.name, c.size)->node().addComponent<Text>();
        label->fontSize = 20;
        label->wrap = c.wrap;
        label->text = c.text;
        std::string shown = label->displayedText();
        EXPECT_EQ(shown.ends_with(ellipsis), c.cut) << c.name << ": " << shown;
        // Together the two checks leave no middle way: a cut string ends in the ellipsis and
        // differs from its source, and an uncut one comes back unchanged.
        EXPECT_EQ(shown == c.text, !c.cut) << c.name;
        // What is drawn is what fits.
        label->text = shown;
        // With overflow allowed, the shown string is measured as it stands, ellipsis included, and
        // is not cut a second time.
        label->overflow = TextOverflow::Overflow;
        TextLayout drawn = label->layoutText();
        // Without wrapping the width is the limit, with it the height. Rectangles lower than the
        // font size of 20 are left out, because their one line is shown even though it does not
        // fit.
        if (!c.wrap) {
            EXPECT_LE(drawn.width, c.size.x + 0.5f) << c.name;
        } else if (c.size.y >= 20.0f) {
            EXPECT_LE(drawn.height, c.size.y + 0.5f) << c.name;
        }
    }
    // Overflow keeps the old behaviour for labels that want it.
    auto* free = rect(canvasNode, "Free", {50, 20})->node().addComponent<Text>();
    free->wrap = false;
    free->overflow = TextOverflow::Overflow;
    free->text = "a label wider than its rectangle";
    EXPECT_EQ(free->displayedText(), free->text);
}

TEST_F(GraphicsTest, TextOnAWorldCanvasIsRasterisedAtItsSizeOnTheScreen) {
    Screen::setSize(800, 600);
    Node* camNode = Node::create("Camera");
    auto* cam = camNode->addComponent<Camera>();
    cam->orthographic = true;
    // orthographicSize is half the visible height, so 6 world units fill the 600 pixels.
    cam->orthographicSize = 3.0f; // 100 pixels per world unit on a 600-pixel-high screen
    Node* worldNode = Node::create("WorldCanvas");
    worldNode->addComponent<RectTransform>()->setSizeDelta({300, 100});
    auto* world = worldNode->addComponent<Canvas>();
    world->renderMode = RenderMode::WorldSpace;
    world->worldCamera = cam;
    worldNode->transform.setPosition({0, 0, 5});
    worldNode->transform.setLocalScale(Vec3(0.01f)); // a canvas unit is a hundredth of a world unit
    auto* label = rect(worldNode, "Label", {300, 100})->node().addComponent<Text>();
    label->text = "Alpha";
    // 100 pixels per world unit times the canvas node's scale of 0.01 gives 1.
    EXPECT_NEAR(label->drawingPixelScale(), 1.0f, 1e-3f) << "one pixel per canvas unit, not 0.01";
    auto* overlayLabel = rect(canvasNode, "Overlay", {300, 100})->node().addComponent<Text>();
    // The fixture's canvas takes its pixel scale from its scale factor, so a label of the same
    // size gives 2 here.
    canvas->setScaleFactor(2.0f);
    layout();
    EXPECT_NEAR(overlayLabel->drawingPixelScale(), 2.0f, 1e-4f);
}
