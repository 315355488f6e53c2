#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasMesher.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"

#include <cmath>

using namespace uitest;

namespace {

class GraphicsTest : public UiFixture {};

float area(const UIMesh& mesh) {
    float a = 0.0f;
    for (const auto& b : mesh.batches()) {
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
        if (amount == 0.125f) {
            expected = 0.5f * 30.0f * 30.0f * std::tan(45.0f * math::DEG2RAD);
        }
        EXPECT_NEAR(area(mesh), expected, 1.0f) << amount;
    }
    // Clockwise from the top: the first quarter lies right of the centre, above it.
    img->setFillAmount(0.2f);
    UIMesh mesh;
    img->populate(mesh, 1.0f);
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
    EXPECT_FLOAT_EQ(mesh.batches().front().vertices.front().color.a, 0.25f);
    group->setAlpha(0.0f);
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
    float bold = label->preferredSize().x;
    label->fontWeight = FontWeight::Light;
    EXPECT_GT(bold, label->preferredSize().x);
}
