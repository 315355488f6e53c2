#include "app/viewer/UIInfoComponentWindow.h"

#include "engine/core/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace app {

void UIInfoComponentWindow::onEnable() {
    if (useMobilePosition && ViewerSurroundings::of(app()).mobileLayout()) {
        if (auto* rt = getComponent<engine::ui::RectTransform>()) {
            rt->setAnchoredPosition(mobilePosition);
        }
    }
}

std::string UIInfoComponentWindow::bulletText(const std::vector<std::string>& bulletPoints) {
    std::string text;
    for (std::size_t i = 0; i < bulletPoints.size(); ++i) {
        text += "\xE2\x80\xA2 " + bulletPoints[i] + "\n";
        if (i + 1 < bulletPoints.size()) {
            text += "\n";
        }
    }
    return text;
}

void UIInfoComponentWindow::SetSatelliteInfo(const std::string& name,
                                             const std::vector<std::string>& bulletPoints) {
    if (SatellitePartField != nullptr) {
        SatellitePartField->text = name.empty() ? "Component" : name;
    }
    if (BulletTextField != nullptr) {
        BulletTextField->text = bulletPoints.empty() ? emptyText : bulletText(bulletPoints);
    }
    fit();
}

// Tall as the text, up to maxHeight; longer texts scroll, from the top. Outer rectangles are sized first, and
// the inner ones keep their places: a rectangle's place is kept relative to its parent's as it was.
void UIInfoComponentWindow::fit() {
    auto* window = getComponent<engine::ui::RectTransform>();
    if (BulletTextField == nullptr || window == nullptr) {
        return;
    }
    auto* body = BulletTextField->getComponent<engine::ui::RectTransform>();
    if (body == nullptr) {
        return;
    }
    const engine::Vec2 bodyAt = body->anchoredPosition();
    const engine::Vec2 contentAt = content != nullptr ? content->anchoredPosition() : engine::Vec2(0.0f);
    // Measured as drawn: glyphs are laid out at the screen's pixels.
    const float textHeight =
        std::ceil(BulletTextField->layoutText(BulletTextField->drawingPixelScale()).height);
    const float full = headerHeight + textHeight + footerHeight;
    window->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, std::min(full, maxHeight));
    if (content != nullptr) {
        content->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, textHeight + footerHeight);
        content->setAnchoredPosition({contentAt.x, 0.0f});
    }
    body->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, textHeight);
    body->setAnchoredPosition(bodyAt);
    if (scroll != nullptr) {
        scroll->vertical = full > maxHeight;
        scroll->stopMovement();
        scroll->setVerticalNormalizedPosition(1.0f);
    }
}

void UIInfoComponentWindow::remapReferences(const engine::CloneMap& map) {
    map.remap(SatellitePartField);
    map.remap(BulletTextField);
    map.remap(scroll);
    map.remap(content);
}

} // namespace app
