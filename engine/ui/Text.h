#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

#include <string>

namespace engine::ui {

// What a label does with text that does not fit its rectangle: let it run past the edge, or cut it short
// with an ellipsis (a single line at the width; wrapped text after the last line that fits the height).
enum class TextOverflow { Overflow, Ellipsis };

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
    TextOverflow overflow = TextOverflow::Ellipsis;

    Text() { raycastTarget = false; }

    // The text as drawn: with Ellipsis, what fits the rectangle, ending in an ellipsis when it was cut.
    [[nodiscard]] std::string displayedText(float pixelScale = 1.0f) const;
    // Device pixels per local unit where the label is drawn: the canvas scale of an overlay, through the
    // camera for camera and world canvases.
    [[nodiscard]] float drawingPixelScale() const;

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
    [[nodiscard]] const TextLayout& layoutOf(const std::string& s, float pixelScale, float wrapWidth) const;
    mutable Cached mCache[3];
    mutable int mNextSlot = 0;
    struct Fitted {
        CacheKey key;
        float height = 0;
        std::string text;
    };
    mutable Fitted mFitted;
};

} // namespace engine::ui
