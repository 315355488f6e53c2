#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

#include <string>

namespace engine::ui {

// A text label: UTF-8 text with "\n" breaks, font size in canvas units, regular, bold or light weight,
// alignment inside its rectangle and optional word wrapping at the rectangle's width.
class Text : public UIBehaviour<Text, Graphic> {
public:
    std::string text;
    float fontSize = 14.0f;
    FontWeight fontWeight = FontWeight::Regular;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;

    Text() { raycastTarget = false; }

    void populate(UIMesh& mesh, float alpha) const override;
    // Unwrapped width, and the height when wrapped at the current width.
    [[nodiscard]] Vec2 preferredSize() const override;
    // Layout in local units, as drawn.
    [[nodiscard]] TextLayout layoutText(float pixelScale = 1.0f) const;
    // Where a glyph's left edge lands, for the caret: x in local units of the character boundary after
    // byteOffset bytes of text, on the first line.
    [[nodiscard]] float caretX(std::size_t byteOffset) const;

private:
    // Layouts are asked for several times a frame (layout pass, drawing); most labels never change.
    struct CacheKey {
        std::string text;
        float fontSize = 0;
        FontWeight weight = FontWeight::Regular;
        float pixelScale = 0;
        float wrapWidth = 0;
        float lineSpacing = 0;
        std::uint64_t generation = 0;
        bool operator==(const CacheKey&) const = default;
    };
    struct Cached {
        CacheKey key;
        TextLayout layout;
    };
    [[nodiscard]] const TextLayout& cachedLayout(float pixelScale, float wrapWidth) const;
    mutable Cached mCache[3];
    mutable int mNextSlot = 0;
};

} // namespace engine::ui
