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
};

} // namespace engine::ui
