#include "app/viewer/UIComponentInfo.h"

#include "app/viewer/ComponentInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>

namespace app {

using engine::Vec2;

void UIComponentInfo::onEnable() {
    rect = getComponent<engine::ui::RectTransform>();
}

void UIComponentInfo::TextUpdate() {
    if (ComponentInfo* info = InfoComponent.get()) {
        header = info->componentName;
        infoText = info->componentInformation;
    }
    if (caption != nullptr) {
        caption->text = header.empty() ? "Component" : header;
        caption->overflow = engine::ui::TextOverflow::Ellipsis;
    }
}

Vec2 UIComponentInfo::pillSize() const {
    if (pill == nullptr) {
        return Vec2(0.0f);
    }
    Vec2 size = pill->sizeDelta();
    if (caption != nullptr) {
        // Measured as drawn (glyphs are laid out at the screen's pixels), with a unit to spare; long names
        // end in an ellipsis at a third of a tablet's width.
        const float width = caption->layoutText(caption->drawingPixelScale()).width;
        size.x = std::clamp(std::ceil(width) + 2.0f + 2.0f * padding, 48.0f, 280.0f);
    }
    return size;
}

ScreenAnchor UIComponentInfo::Follow() {
    ComponentInfo* info = InfoComponent.get();
    if (Camera == nullptr || Canvas == nullptr || info == nullptr || rect == nullptr ||
        !Camera->node().activeInHierarchy()) {
        return {};
    }
    ScreenAnchor a = ScreenAnchor::of(*Camera, info->transform().position(), Canvas->size());
    if (a.visible) {
        rect->setAnchoredPosition(a.position);
    }
    return a;
}

void UIComponentInfo::Place(const LabelPlacement& placement, bool anchorVisible) {
    spot = placement.spot;
    const bool shown = anchorVisible && placement.shown;
    mTargetAlpha = shown ? 1.0f : 0.0f;
    if (!anchorVisible && group != nullptr) {
        group->setAlpha(0.0f); // at once: never drawn at a stale spot
    }
    if (toggle != nullptr) {
        // A faded label takes no taps.
        toggle->setInteractable(shown);
    }
    const bool chosen = isOn();
    if (pillImage != nullptr) {
        pillImage->color = chosen ? chosenPillColor : pillColor;
    }
    if (caption != nullptr) {
        caption->color = chosen ? chosenCaptionColor : captionColor;
    }
    if (!shown || rect == nullptr || pill == nullptr) {
        return;
    }
    const Vec2 anchor = rect->anchoredPosition();
    const Vec2 size = pillSize();
    pill->setSizeDelta(size);
    if (caption != nullptr) {
        if (auto* crt = caption->getComponent<engine::ui::RectTransform>()) {
            crt->setSizeDelta({size.x - 2.0f * padding, size.y});
        }
    }
    const Vec2 local = placement.centre - anchor;
    pill->setAnchoredPosition(local);
    if (line != nullptr) {
        const Vec2 end = LabelLayout::lineEnd(anchor, placement.centre, size) - anchor;
        const float length = std::sqrt(end.x * end.x + end.y * end.y);
        line->setSizeDelta({length, 1.0f});
        line->setAnchoredPosition(end * 0.5f);
        line->transform().setLocalEulerAngles({0.0f, 0.0f, std::atan2(end.y, end.x) * 57.29578f});
    }
}

void UIComponentInfo::update() {
    if (group == nullptr) {
        return;
    }
    const float step = engine::Time::unscaledDeltaTime() / std::max(fadeTime, 1e-3f);
    const float a = group->alpha();
    group->setAlpha(a < mTargetAlpha ? std::min(a + step, mTargetAlpha) : std::max(a - step, mTargetAlpha));
}

void UIComponentInfo::SetBackground(BackgroundColor color) {
    const engine::Color c = color == BackgroundColor::White ? onWhite : onGrey;
    for (engine::ui::RectTransform* part : {line, dot}) {
        if (part != nullptr) {
            if (auto* img = part->getComponent<engine::ui::Image>()) {
                img->color = c;
            }
        }
    }
}

bool UIComponentInfo::isOn() const {
    return toggle != nullptr && toggle->isOn();
}

void UIComponentInfo::remapReferences(const engine::CloneMap& map) {
    map.remap(Camera);
    map.remap(Canvas);
    map.remap(rect);
    map.remap(toggle);
    map.remap(pill);
    map.remap(pillImage);
    map.remap(caption);
    map.remap(line);
    map.remap(dot);
    map.remap(group);
}

} // namespace app
