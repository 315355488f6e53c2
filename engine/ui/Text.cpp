#include "engine/ui/Text.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace engine::ui {

const TextLayout& Text::cachedLayout(float pixelScale, float wrapWidth) const {
    static const TextLayout none;
    Font* font = Font::get(fontWeight);
    if (font == nullptr) {
        return none;
    }
    CacheKey key{text, fontSize, fontWeight, pixelScale, wrapWidth, lineSpacing, Font::atlasGeneration()};
    for (auto& c : mCache) {
        if (c.key == key) {
            return c.layout;
        }
    }
    // A few slots: the drawing scale, the unwrapped and the wrapped measures of the layout pass.
    Cached& slot = mCache[mNextSlot];
    mNextSlot = (mNextSlot + 1) % 3;
    slot.layout = font->layout(text, fontSize, pixelScale, wrapWidth, lineSpacing);
    key.generation = Font::atlasGeneration();
    slot.key = std::move(key);
    return slot.layout;
}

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
    return {std::ceil(w), std::ceil(h)};
}

float Text::caretX(std::size_t byteOffset) const {
    Font* font = Font::get(fontWeight);
    if (font == nullptr) {
        return 0.0f;
    }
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
    float pixelScale = std::abs(transform().lossyScale().x);
    if (pixelScale <= 1e-4f) {
        return;
    }
    const TextLayout& lay = cachedLayout(pixelScale, wrap ? rt->rect().width : 0.0f);
    Rect r = rt->rect();
    int a = static_cast<int>(alignment);
    int col = a % 3; // 0 left, 1 centre, 2 right
    int row = a / 3; // 0 upper, 1 middle, 2 lower
    float top = r.y + r.height;
    if (row == 1) {
        top = r.y + (r.height + lay.height) * 0.5f;
    } else if (row == 2) {
        top = r.y + lay.height;
    }
    Mat4 m = transform().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    const Texture* atlas = font->atlas().get();
    for (const auto& g : lay.glyphs) {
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
