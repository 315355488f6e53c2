#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;
class UIMesh;

// Something drawn on a canvas: a colour, and whether the pointer can hit it (hit testing, §9.8).
class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplied into color when drawn; controls tint their target graphic by state.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    [[nodiscard]] RectTransform* rectTransform() const;
    // Appends the graphic's triangles; alpha is what the canvas groups above it multiply in.
    virtual void populate(UIMesh& mesh, float alpha) const = 0;
    // Size the graphic would like for layout; negative components mean no preference.
    [[nodiscard]] virtual Vec2 preferredSize() const { return Vec2(-1.0f); }
    // The graphic's own size: the picture's or the text's.
    virtual void setNativeSize();
};

} // namespace engine::ui
