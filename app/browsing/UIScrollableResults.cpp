#include "app/browsing/UIScrollableResults.h"

#include "app/browsing/UIProductModalView.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace app {

bool UIScrollableResults::longList() const {
    return view != nullptr && view->CurrentResultCount > ROWS_WITHOUT_BAR;
}

void UIScrollableResults::onBeginDrag(engine::ui::PointerEventData&) {
    if (longList()) {
        FadeIn();
    }
}

void UIScrollableResults::onEndDrag(engine::ui::PointerEventData&) {
    if (longList()) {
        FadeOut();
    }
}

void UIScrollableResults::lateUpdate() {
    if (thumb == nullptr || scroll == nullptr || scroll->content == nullptr || scrollbar == nullptr ||
        !scrollbar->activeSelf()) {
        return;
    }
    auto* track = scrollbar->getComponent<engine::ui::RectTransform>();
    auto* viewport =
        scroll->viewport != nullptr ? scroll->viewport : getComponent<engine::ui::RectTransform>();
    if (track == nullptr || viewport == nullptr) {
        return;
    }
    float content = std::max(1.0f, scroll->content->size().y);
    float shown = std::clamp(viewport->size().y / content, 0.1f, 1.0f);
    float h = track->size().y * shown;
    float travel = track->size().y - h;
    float down = 1.0f - std::clamp(scroll->verticalNormalizedPosition(), 0.0f, 1.0f);
    thumb->setSizeDelta({thumb->sizeDelta().x, h});
    thumb->setAnchoredPosition({0.0f, -travel * down});
}

void UIScrollableResults::remapReferences(const engine::CloneMap& map) {
    ScrollbarFader::remapReferences(map);
    map.remap(view);
    map.remap(scroll);
    map.remap(thumb);
}

} // namespace app
