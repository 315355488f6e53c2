#include "app/theme/SerializedRectTransform.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace app {

void SerializedRectTransform::ApplyToRectTransform(engine::ui::RectTransform& rect) const {
    // In this order, as they were captured: the later fields win where they overlap (the offsets and the
    // size describe the same edges as the anchored position).
    rect.setAnchoredPosition(anchoredPosition);
    rect.setAnchoredPosition3D(anchoredPosition3D);
    rect.setAnchorMax(anchorMax);
    rect.setAnchorMin(anchorMin);
    rect.setOffsetMax(offsetMax);
    rect.setOffsetMin(offsetMin);
    rect.setPivot(pivot);
    rect.setSizeDelta(sizeDelta);
    rect.transform().setLocalScale(localScale);
}

void SerializedRectTransform::SetFromRectTransform(engine::ui::RectTransform& rect) {
    anchoredPosition = rect.anchoredPosition();
    anchoredPosition3D = rect.anchoredPosition3D();
    anchorMax = rect.anchorMax();
    anchorMin = rect.anchorMin();
    offsetMax = rect.offsetMax();
    offsetMin = rect.offsetMin();
    pivot = rect.pivot();
    sizeDelta = rect.sizeDelta();
    localScale = rect.transform().localScale();
}

bool SerializedRectTransform::AllValuesAreZero() const {
    engine::Vec2 z2{0.0f};
    engine::Vec3 z3{0.0f};
    return anchoredPosition == z2 && anchoredPosition3D == z3 && anchorMax == z2 && anchorMin == z2 &&
           offsetMax == z2 && offsetMin == z2 && pivot == z2 && sizeDelta == z2 && localScale == z3;
}

} // namespace app
