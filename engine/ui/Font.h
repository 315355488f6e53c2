#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::ui {

enum class FontWeight { Regular, Bold, Light };

// Nine anchor points for text and layout alignment.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One glyph of a laid-out text, in the text's local units with y up from the baseline of the first line.
struct PlacedGlyph {
    Rect quad;
    Rect uv;
    int line = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float width = 0.0f;  // widest line
    float height = 0.0f; // all lines
    float ascent = 0.0f; // of the first line
};

// A DejaVu face rasterised by FreeType into one shared glyph atlas (white, coverage in alpha). Glyphs are
// rasterised at the pixel size they are drawn at and laid out in local units (pixels / pixelScale).
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The face of that weight, loaded on first use; nullptr (logged once) when the font file is missing.
    static Font* get(FontWeight weight);
    [[nodiscard]] static std::string pathOf(FontWeight weight);

    // Lays text out at fontSize local units. pixelScale = device pixels per local unit, for crisp glyphs.
    // wrapWidth <= 0 does not wrap. Lines break at "\n" and, when wrapping, between words.
    TextLayout layout(std::string_view text, float fontSize, float pixelScale, float wrapWidth,
                      float lineSpacing = 1.0f);
    [[nodiscard]] const std::shared_ptr<Texture>& atlas() const;
    // Changes whenever the shared atlas starts over; layouts made before then point at stale glyphs.
    [[nodiscard]] static std::uint64_t atlasGeneration();

private:
    struct Glyph {
        Rect uv;
        Vec2 size;    // pixels
        Vec2 bearing; // pixels, left and top
        float advance = 0.0f;
    };
    struct Impl;

    Font() = default;
    const Glyph* glyph(std::uint32_t codepoint, int pixelSize);
    float lineHeight(int pixelSize);
    float ascender(int pixelSize);
    float kerning(std::uint32_t left, std::uint32_t right, int pixelSize);

    std::unique_ptr<Impl> mImpl;
    std::map<std::pair<int, std::uint32_t>, Glyph> mGlyphs;
};

} // namespace engine::ui
