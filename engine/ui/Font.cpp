// Sections: the FreeType library and the shared glyph atlas; UTF-8 decoding; fonts by weight; glyphs
// (rasterised into the atlas on first use); metrics and kerning.

#include "engine/ui/Font.h"

#include "engine/assets/Texture.h"
#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// The atlas starts small and doubles when it fills, up to its largest size; a launch's first screens need a
// few hundred glyphs, and every texel is held twice (here and in the driver).
constexpr int ATLAS_FIRST_SIZE = 512;
constexpr int ATLAS_LARGEST_SIZE = 1024;

struct Library {
    FT_Library lib = nullptr;
    Library() {
        if (FT_Init_FreeType(&lib) != 0) {
            lib = nullptr;
            Log::error("Font: FreeType could not be initialised; text is not drawn");
        }
    }
    ~Library() {
        if (lib != nullptr) {
            FT_Done_FreeType(lib);
        }
    }
};

Library& library() {
    static Library l;
    return l;
}

// One atlas for every face, so that all text of a canvas can share a batch.
struct Atlas {
    std::shared_ptr<Texture> texture;
    int size = ATLAS_FIRST_SIZE;
    int penX = 1;
    int penY = 1;
    int rowHeight = 0;
    std::uint64_t generation = 0;

    Atlas() { reset(); }
    // Empties the atlas, one size larger while it can grow. Every glyph placed so far is gone: the fonts
    // see the new generation and rasterise again what they draw next.
    void reset() {
        if (!texture) {
            texture = std::make_shared<Texture>(Image::filled(size, size, 4, 255, 255, 255, 0), "UI/Glyphs");
            texture->wrap = TextureWrap::Clamp;
        } else {
            size = std::min(size * 2, ATLAS_LARGEST_SIZE);
            texture->setImage(Image::filled(size, size, 4, 255, 255, 255, 0));
        }
        penX = penY = 1;
        rowHeight = 0;
        ++generation;
    }
    // Top-left pixel of a free w x h area, or false when the atlas is full.
    bool place(int w, int h, int& x, int& y) {
        if (w + 2 > size || h + 2 > size) {
            return false;
        }
        if (penX + w + 1 > size) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        if (penY + h + 1 > size) {
            return false;
        }
        x = penX;
        y = penY;
        penX += w + 1;
        rowHeight = std::max(rowHeight, h);
        return true;
    }
};

Atlas& glyphAtlas() {
    static Atlas a;
    return a;
}

std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) {
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k) {
        auto cc = static_cast<unsigned char>(s[i]);
        if ((cc & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
        ++i;
    }
    return extra == 0 ? 0xFFFD : cp;
}

} // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    int currentSize = 0;
    std::uint64_t generation = 0;
    ~Impl() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
    void setSize(int px) {
        if (px != currentSize) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            currentSize = px;
        }
    }
};

Font::~Font() = default;

std::string Font::pathOf(FontWeight weight) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    switch (weight) {
    case FontWeight::Bold:
        return dir + "DejaVuSans-Bold.ttf";
    case FontWeight::Light:
        return dir + "DejaVuSans-ExtraLight.ttf";
    case FontWeight::Regular:
        break;
    }
    return dir + "DejaVuSans.ttf";
}

Font* Font::get(FontWeight weight) {
    // The library first, so that it outlives the faces at exit.
    Library& lib = library();
    static std::map<FontWeight, std::unique_ptr<Font>> fonts;
    static std::map<FontWeight, bool> failed;
    if (auto it = fonts.find(weight); it != fonts.end()) {
        return it->second.get();
    }
    if (failed[weight] || lib.lib == nullptr) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    std::string path = pathOf(weight);
    if (FT_New_Face(lib.lib, path.c_str(), 0, &impl->face) != 0) {
        impl->face = nullptr;
        failed[weight] = true;
        Log::error("Font: cannot open " + path + "; install the DejaVu fonts (fonts-dejavu-core)");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->mImpl = std::move(impl);
    font->mImpl->generation = glyphAtlas().generation;
    Font* raw = font.get();
    fonts[weight] = std::move(font);
    return raw;
}

const std::shared_ptr<Texture>& Font::atlas() const {
    return glyphAtlas().texture;
}

std::uint64_t Font::atlasGeneration() {
    return glyphAtlas().generation;
}

const Font::Glyph* Font::glyph(std::uint32_t cp, int px) {
    if (mImpl->generation != glyphAtlas().generation) {
        mGlyphs.clear();
        mImpl->generation = glyphAtlas().generation;
    }
    auto key = std::make_pair(px, cp);
    if (auto it = mGlyphs.find(key); it != mGlyphs.end()) {
        return &it->second;
    }
    mImpl->setSize(px);
    FT_Face face = mImpl->face;
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return nullptr;
    }
    FT_GlyphSlot slot = face->glyph;
    Glyph g;
    g.size = Vec2(static_cast<float>(slot->bitmap.width), static_cast<float>(slot->bitmap.rows));
    g.bearing = Vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top));
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    int w = static_cast<int>(slot->bitmap.width);
    int h = static_cast<int>(slot->bitmap.rows);
    if (w > 0 && h > 0) {
        Atlas& a = glyphAtlas();
        int x = 0;
        int y = 0;
        if (!a.place(w, h, x, y)) {
            // Full: start over, larger if it can be.
            a.reset();
            mGlyphs.clear();
            mImpl->generation = a.generation;
            if (!a.place(w, h, x, y)) {
                return nullptr;
            }
        }
        Image& img = a.texture->editImage();
        for (int row = 0; row < h; ++row) {
            const unsigned char* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
            for (int col = 0; col < w; ++col) {
                img.pixel(x + col, y + row)[3] = src[col];
            }
        }
        // v runs up from the image's bottom row (the UI's texture convention).
        float inv = 1.0f / static_cast<float>(a.size);
        g.uv = Rect{x * inv, 1.0f - (y + h) * inv, w * inv, h * inv};
    }
    return &(mGlyphs[key] = g);
}

float Font::lineHeight(int px) {
    mImpl->setSize(px);
    return static_cast<float>(mImpl->face->size->metrics.height) / 64.0f;
}

float Font::ascender(int px) {
    mImpl->setSize(px);
    return static_cast<float>(mImpl->face->size->metrics.ascender) / 64.0f;
}

float Font::kerning(std::uint32_t left, std::uint32_t right, int px) {
    FT_Face face = mImpl->face;
    if (!FT_HAS_KERNING(face)) {
        return 0.0f;
    }
    mImpl->setSize(px);
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                   &k);
    return static_cast<float>(k.x) / 64.0f;
}

TextLayout Font::layout(std::string_view text, float fontSize, float pixelScale, float wrapWidth,
                        float lineSpacing) {
    TextLayout out;
    if (fontSize <= 0.0f || pixelScale <= 0.0f) {
        return out;
    }
    int px = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    float unit = fontSize / static_cast<float>(px); // local units per pixel
    float lineH = lineHeight(px) * unit * lineSpacing;
    out.ascent = ascender(px) * unit;
    std::uint64_t startGeneration = glyphAtlas().generation;

    // Words with their advances, so that wrapping can move a whole word to the next line.
    struct Item {
        std::uint32_t cp;
        float advance;
        const Glyph* g;
    };
    std::vector<std::vector<Item>> lines(1);
    std::vector<float> widths(1, 0.0f);
    std::size_t wordStart = 0; // index in the current line where the current word starts
    float wordStartX = 0.0f;
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0.0f);
            wordStart = 0;
            wordStartX = 0.0f;
            prev = 0;
            continue;
        }
        const Glyph* g = glyph(cp, px);
        float adv = (g != nullptr ? g->advance : 0.0f) + (prev != 0 ? kerning(prev, cp, px) : 0.0f);
        adv *= unit;
        auto& line = lines.back();
        if (cp == ' ') {
            line.push_back({cp, adv, g});
            widths.back() += adv;
            wordStart = line.size();
            wordStartX = widths.back();
            prev = cp;
            continue;
        }
        if (wrapWidth > 0.0f && widths.back() + adv > wrapWidth && !line.empty()) {
            std::vector<Item> carry;
            if (wordStart > 0) {
                carry.assign(line.begin() + static_cast<std::ptrdiff_t>(wordStart), line.end());
                line.resize(wordStart);
                // Trailing spaces do not count towards the broken line's width.
                float w = wordStartX;
                while (!line.empty() && line.back().cp == ' ') {
                    w -= line.back().advance;
                    line.pop_back();
                }
                widths.back() = w;
            }
            lines.emplace_back(std::move(carry));
            float w = 0.0f;
            for (const auto& it : lines.back()) {
                w += it.advance;
            }
            widths.push_back(w);
            wordStart = 0;
            wordStartX = 0.0f;
        }
        lines.back().push_back({cp, adv, g});
        widths.back() += adv;
        prev = cp;
    }
    if (glyphAtlas().generation != startGeneration) {
        // The atlas filled up and started over while this text was rasterised: lay it out again so that
        // every glyph lives in the new atlas.
        return layout(text, fontSize, pixelScale, wrapWidth, lineSpacing);
    }
    out.lineWidths = widths;
    out.height = lineH * static_cast<float>(lines.size());
    for (float w : widths) {
        out.width = std::max(out.width, w);
    }
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float x = 0.0f;
        float baseline = -out.ascent - lineH * static_cast<float>(li);
        for (const auto& it : lines[li]) {
            if (it.g != nullptr && it.g->size.x > 0.0f) {
                Rect q{x + it.g->bearing.x * unit, baseline + (it.g->bearing.y - it.g->size.y) * unit,
                       it.g->size.x * unit, it.g->size.y * unit};
                out.glyphs.push_back({q, it.g->uv, static_cast<int>(li)});
            }
            x += it.advance;
        }
    }
    return out;
}

} // namespace engine::ui
