/*
 * Lays out, shortens and draws a label. populate finds the pixel scale, asks displayedText for the
 * string that fits, lays it out through layoutOf and appends one quad per glyph to the mesh.
 * Layouts sit in three slots reused in turn and the last fitted string has a slot of its own, so
 * repeated requests with equal inputs skip the work. The const methods write these slots without a
 * lock, so one label must not be measured from two threads at once.
 */
#include "engine/ui/Text.h"

#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <cmath>
#include <vector>

namespace engine::ui {

const TextLayout& Text::cachedLayout(float pixelScale, float wrapWidth) const {
    return layoutOf(text, pixelScale, wrapWidth);
}

// The result refers to a cache slot, which later misses overwrite: use it or copy it before asking
// for other layouts. Without a font it is an empty layout.
const TextLayout& Text::layoutOf(const std::string& s, float pixelScale, float wrapWidth) const {
    static const TextLayout none;
    Font* font = Font::get(fontWeight);
    if (font == nullptr) {
        return none;
    }
    CacheKey key{s, fontSize, fontWeight, pixelScale, wrapWidth, lineSpacing, Font::atlasGeneration()};
    for (auto& c : mCache) {
        if (c.key == key) {
            return c.layout;
        }
    }
    // A few slots: the drawing scale, the unwrapped and the wrapped measures of the layout pass.
    Cached& slot = mCache[mNextSlot];
    mNextSlot = (mNextSlot + 1) % 3;
    slot.layout = font->layout(s, fontSize, pixelScale, wrapWidth, lineSpacing);
    // Read again because the generation may have moved during the layout; stored under the earlier
    // one, the slot would miss on the next lookup.
    key.generation = Font::atlasGeneration();
    slot.key = std::move(key);
    return slot.layout;
}

// Returns a copy, so the caller's layout outlives the cache slot.
TextLayout Text::layoutText(float pixelScale) const {
    auto* rt = rectTransform();
    float wrapWidth = wrap && rt != nullptr ? rt->rect().width : 0.0f;
    return cachedLayout(pixelScale, wrapWidth);
}

Vec2 Text::preferredSize() const {
    if (Font::get(fontWeight) == nullptr) {
        return Vec2(0.0f);
    }
    float w = cachedLayout(1.0f, 0.0f).width;
    float h = layoutText(1.0f).height;
    // Rounded up so that a fraction of a unit does not force a wrap or a cut: 40.2 becomes 41.
    return {std::ceil(w), std::ceil(h)};
}

namespace {

// Byte offsets where the UTF-8 code points of s begin.
std::vector<std::size_t> codepointStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a code point, so
        // a cut never splits a character.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    return starts;
}

} // namespace

std::string Text::displayedText(float pixelScale) const {
    auto* rt = rectTransform();
    Font* font = Font::get(fontWeight);
    if (overflow != TextOverflow::Ellipsis || rt == nullptr || font == nullptr || text.empty()) {
        return text;
    }
    Rect r = rt->rect();
    if (r.width <= 0.0f) {
        return text;
    }
    float wrapWidth = wrap ? r.width : 0.0f;
    CacheKey key{text, fontSize, fontWeight, pixelScale, wrapWidth, lineSpacing, Font::atlasGeneration()};
    // The height is compared separately because it limits the line count but is no part of a
    // layout's key.
    if (mFitted.key == key && mFitted.height == r.height) {
        return mFitted.text;
    }
    float lineHeight = layoutOf("A", pixelScale, 0.0f).height;
    // The largest value means no limit, which holds when the rectangle has no height.
    std::size_t maxLines = static_cast<std::size_t>(-1);
    if (r.height > 0.0f && lineHeight > 0.0f) {
        // A label always shows its first line, even in a rectangle lower than the line.
        maxLines =
            std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(r.height / lineHeight + 0.01f)));
    }
    auto fits = [&](const TextLayout& l) {
        // Wrapped text is judged by its line count alone; unwrapped text must also fit the width,
        // with half a unit of slack.
        return l.lineWidths.size() <= maxLines && (wrap || l.width <= r.width + 0.5f);
    };
    std::string result = text;
    if (!fits(layoutOf(text, pixelScale, wrapWidth))) {
        static const std::string ELLIPSIS = "\u2026";
        std::vector<std::size_t> starts = codepointStarts(text);
        auto candidate = [&](std::size_t count) {
            std::string head = text.substr(0, count < starts.size() ? starts[count] : text.size());
            // Trailing spaces would leave a gap before the ellipsis, and a trailing break would
            // push it onto a line of its own.
            while (!head.empty() && (head.back() == ' ' || head.back() == '\n')) {
                head.pop_back();
            }
            return head + ELLIPSIS;
        };
        // The longest head that still fits with the ellipsis: fitting only gets harder as the head grows.
        std::size_t lo = 0;
        std::size_t hi = starts.size();
        while (lo < hi) {
            // Rounds up so that the range shrinks: with lo = 4 and hi = 5, rounding down would try
            // 4 again and again.
            std::size_t mid = (lo + hi + 1) / 2;
            if (fits(layoutOf(candidate(mid), pixelScale, wrapWidth))) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        // When not even one character fits, lo is 0 and the ellipsis stands alone.
        result = candidate(lo);
    }
    mFitted = Fitted{std::move(key), r.height, result};
    return result;
}

float Text::drawingPixelScale() const {
    float scale = std::abs(transform().lossyScale().x);
    Canvas* root = nullptr;
    // Walks up to the root without stopping at the first hit, so the outermost canvas decides the
    // render mode.
    for (Node* n = &node(); n != nullptr; n = n->parent()) {
        if (auto* c = n->getComponent<Canvas>()) {
            root = c;
        }
    }
    if (root == nullptr || root->renderMode == RenderMode::ScreenSpaceOverlay) {
        return scale;
    }
    // Through a camera the world units of the label say nothing about pixels: measure one local unit on
    // the screen.
    Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    Mat4 m = transform().localToWorld();
    Vec2 a = root->worldToScreen(Vec3(m * Vec4(0, 0, 0, 1)), screen);
    Vec2 b = root->worldToScreen(Vec3(m * Vec4(1, 0, 0, 1)), screen);
    float measured = glm::length(b - a);
    // A degenerate projection, such as a label seen edge-on, gives no usable length and falls back
    // to the transform's scale.
    return std::isfinite(measured) && measured > 1e-4f ? measured : scale;
}

float Text::caretX(std::size_t byteOffset) const {
    Font* font = Font::get(fontWeight);
    if (font == nullptr) {
        return 0.0f;
    }
    // Lays out the uncut text up to the offset at scale 1, past the cache, so moving the caret
    // evicts no slot. An offset beyond the end of text makes substr throw.
    return font->layout(std::string_view(text).substr(0, byteOffset), fontSize, 1.0f, 0.0f, lineSpacing)
        .width;
}

void Text::populate(UIMesh& mesh, float alpha) const {
    auto* rt = rectTransform();
    Font* font = Font::get(fontWeight);
    if (rt == nullptr || font == nullptr || text.empty()) {
        return;
    }
    Color c = color * tint;
    c.a *= alpha;
    if (c.a <= 0.0f) {
        return;
    }
    float pixelScale = drawingPixelScale();
    if (pixelScale <= 1e-4f) {
        return;
    }
    // The reference holds through the loop below because nothing there asks for another layout.
    const TextLayout& lay = layoutOf(displayedText(pixelScale), pixelScale, wrap ? rt->rect().width : 0.0f);
    Rect r = rt->rect();
    // The anchor counts row by row: 5 gives column 2 and row 1, right and middle.
    int a = static_cast<int>(alignment);
    int col = a % 3; // 0 left, 1 centre, 2 right
    int row = a / 3; // 0 upper, 1 middle, 2 lower
    float top = r.y + r.height;
    if (row == 1) {
        // y runs up and top is the upper edge of the text block: at y = 0 with height 100 and a
        // layout of 20, top is 60 and the text spans 40 to 60.
        top = r.y + (r.height + lay.height) * 0.5f;
    } else if (row == 2) {
        top = r.y + lay.height;
    }
    Mat4 m = transform().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    const Texture* atlas = font->atlas().get();
    for (const auto& g : lay.glyphs) {
        // Each line is aligned by its own width, not by that of the whole block.
        float lw = g.line < static_cast<int>(lay.lineWidths.size()) ? lay.lineWidths[g.line] : 0.0f;
        float x0 = r.x + (col == 0 ? 0.0f : col == 1 ? (r.width - lw) * 0.5f : r.width - lw);
        // Snap the pen to whole device pixels so that glyphs stay sharp.
        float ox = std::round((x0 + g.quad.x) * pixelScale) / pixelScale;
        float oy = std::round((top + g.quad.y) * pixelScale) / pixelScale;
        Rect q{ox, oy, g.quad.width, g.quad.height};
        const Rect& uv = g.uv;
        mesh.addQuad({at(q.x, q.y), at(q.x, q.y + q.height), at(q.x + q.width, q.y + q.height),
                      at(q.x + q.width, q.y)},
                     {Vec2(uv.x, uv.y), Vec2(uv.x, uv.y + uv.height), Vec2(uv.x + uv.width, uv.y + uv.height),
                      Vec2(uv.x + uv.width, uv.y)},
                     c, atlas);
    }
}

} // namespace engine::ui
