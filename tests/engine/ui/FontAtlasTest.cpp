// The shared glyph atlas starts small and grows when it fills: the glyphs laid out after it starts over are
// rasterised into the larger atlas, where their texture coordinates point.

#include "engine/assets/Texture.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

namespace {

using engine::ui::Font;
using engine::ui::FontWeight;

TEST(FontAtlasTest, GrowsWhenFullAndPlacesNewGlyphsInTheLargerAtlas) {
    Font* font = Font::get(FontWeight::Regular);
    ASSERT_NE(font, nullptr);
    const int before = font->atlas()->width();
    const std::uint64_t generation = Font::atlasGeneration();
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (float size = 60.0f; size < 400.0f && Font::atlasGeneration() == generation; size += 9.0f) {
        font->layout(alphabet, size, 1.0f, 0.0f);
    }
    ASSERT_NE(Font::atlasGeneration(), generation) << "the atlas never filled";
    const int after = font->atlas()->width();
    EXPECT_EQ(after, std::min(before * 2, 1024));
    EXPECT_EQ(font->atlas()->height(), after);

    engine::ui::TextLayout layout = font->layout("W", 150.0f, 1.0f, 0.0f);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    const engine::ui::PlacedGlyph& w = layout.glyphs.front();
    // One texel per pixel of the glyph, at the atlas's new size.
    EXPECT_NEAR(w.uv.width * static_cast<float>(after), w.quad.width, 0.5f);
    EXPECT_NEAR(w.uv.height * static_cast<float>(after), w.quad.height, 0.5f);
    // Its texels hold its coverage (v runs up from the image's bottom row).
    const engine::Image& image = font->atlas()->image();
    int covered = 0;
    const int x0 = static_cast<int>(w.uv.x * static_cast<float>(after));
    const int y0 = static_cast<int>((1.0f - w.uv.y - w.uv.height) * static_cast<float>(after));
    for (int y = y0; y < y0 + static_cast<int>(w.quad.height); ++y) {
        for (int x = x0; x < x0 + static_cast<int>(w.quad.width); ++x) {
            covered += image.pixel(x, y)[3] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, static_cast<int>(w.quad.width * w.quad.height) / 10);
}

} // namespace
