#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Node;
}

namespace app {

class SlidePanel;

// The handle of a slide panel that comes out from the right edge: it stays on the screen while the panel is
// hidden, rides along the panel's left edge as it slides, and a tap brings the panel out or sends it back.
// Its glyphs point the way the panel will go.
class SlidePanelTab : public engine::Behaviour<SlidePanelTab>, public engine::ui::PointerClickHandler {
public:
    SlidePanel* panel = nullptr;
    engine::Node* openGlyph = nullptr;  // shown while the panel is hidden
    engine::Node* closeGlyph = nullptr; // shown while it is out
    // How far the panel's left edge stands in from its own rectangle's (a panel with a margin around its
    // card).
    float inset = 0.0f;

    void onPointerClick(engine::ui::PointerEventData& e) override;
    void remapReferences(const engine::CloneMap& map) override;

private:
    void lateUpdate() override;
};

} // namespace app
