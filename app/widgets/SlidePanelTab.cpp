/*
 * Flips the panel's state on a left click and, late in each frame, places the tab and its glyphs
 * from the panel's position and state. It eases the position through the same curve as SlidePanel,
 * which keeps the two moving together.
 */
#include "app/widgets/SlidePanelTab.h"

#include "app/shared/AnimationCurveManager.h"
#include "app/widgets/SlidePanel.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace app {

void SlidePanelTab::onPointerClick(engine::ui::PointerEventData& e) {
    if (e.button == engine::ui::PointerButton::Left && panel != nullptr) {
        panel->SetIsOut(!panel->IsOut());
    }
}

void SlidePanelTab::lateUpdate() {
    auto* rt = getComponent<engine::ui::RectTransform>();
    auto* panelRect = panel != nullptr ? panel->getComponent<engine::ui::RectTransform>() : nullptr;
    if (rt == nullptr || panelRect == nullptr) {
        return;
    }
    const AnimationCurveManager* curves = AnimationCurveManager::Instance;
    const float p = panel->position();
    const float eased =
        curves != nullptr ? curves->EaseInOut.evaluate(p) : engine::math::smoothstep(0.0f, 1.0f, p);
    // Anchored at the right edge, the tab stands just left of the card's edge.
    engine::Vec2 at = rt->anchoredPosition();
    // For a panel 300 wide with an inset of 20, x runs from 0 when hidden to -280 when fully out.
    at.x = -(panelRect->size().x - inset) * eased;
    rt->setAnchoredPosition(at);
    if (openGlyph != nullptr) {
        // The glyphs follow IsOut, which changes as the slide begins, not when it arrives.
        openGlyph->setActive(!panel->IsOut());
    }
    if (closeGlyph != nullptr) {
        closeGlyph->setActive(panel->IsOut());
    }
}

void SlidePanelTab::remapReferences(const engine::CloneMap& map) {
    map.remap(panel);
    map.remap(openGlyph);
    map.remap(closeGlyph);
}

} // namespace app
