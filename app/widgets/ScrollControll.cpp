#include "app/widgets/ScrollControll.h"

#include "engine/core/Node.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <cmath>

namespace app {

void ScrollControll::awake() {
    mScroll = getComponent<engine::ui::ScrollRect>();
}

void ScrollControll::start() {
    if (modelChanged != nullptr) {
        mConnection = modelChanged->connect([this](engine::Node* model) { SetScrollable(model); });
    }
}

void ScrollControll::SetScrollable(engine::Node*) {
    if (mScroll == nullptr || mScroll->content == nullptr) {
        return;
    }
    auto* content = mScroll->content;
    auto* group = content->getComponent<engine::ui::VerticalLayoutGroup>();
    if (group != nullptr) {
        group->padding.bottom = 0.0f;
    }
    // Measure the content as laid out without the old padding; the height from the last layout pass still
    // holds the padding of the previous model, which would make every second model measure wrong.
    engine::ui::LayoutSystem::layoutSubtree(content->node());
    auto* own = getComponent<engine::ui::RectTransform>();
    float contentHeight = content->size().y;
    float viewHeight = own != nullptr ? own->size().y : 0.0f;
    scrollable = contentHeight > viewHeight;
    mScroll->vertical = scrollable;
    if (!scrollable && group != nullptr) {
        group->padding.bottom = std::ceil(viewHeight - contentHeight);
    }
    // A placeholder: the layout pass replaces it with the laid-out height.
    content->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, 3.14159f);
}

void ScrollControll::onBeginDrag(engine::ui::PointerEventData&) {
    if (mScroll == nullptr) {
        return;
    }
    engine::Vec2 n = mScroll->normalizedPosition();
    mStartH = n.x;
    mStartV = n.y;
}

void ScrollControll::onDrag(engine::ui::PointerEventData&) {
    if (mScroll == nullptr || locked) {
        return;
    }
    engine::Vec2 n = mScroll->normalizedPosition();
    if (std::abs(n.y - mStartV) > verticalDragTreshold) {
        locked = true;
        mScroll->horizontal = false;
        mScroll->setHorizontalNormalizedPosition(0.0f);
    } else if (std::abs(n.x - mStartH) > horizontalDragTreshold()) {
        locked = true;
        mScroll->vertical = false;
    }
}

void ScrollControll::update() {
    if (!locked || mScroll == nullptr) {
        return;
    }
    if (glm::length(mScroll->velocity()) < 0.01f) {
        locked = false;
        mScroll->vertical = scrollable;
        mScroll->horizontal = true;
    }
}

} // namespace app
