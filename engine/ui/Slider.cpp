/*
 * Maps a number in a range to the anchors of a fill and a handle rectangle, and pointer positions
 * back to the number. Pointer input goes through moveTo() and setNormalizedValue() to set(), which
 * clamps, stores, redraws and notifies.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::clampValue(float v) const {
    // std::clamp needs mMin <= mMax, so to move the whole range upwards set the maximum first.
    v = std::clamp(v, mMin, mMax);
    if (mWholeNumbers) {
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        v = math::roundHalfEven(v);
    }
    return v;
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    if (nv == mValue) {
        return;
    }
    mValue = nv;
    updateVisuals();
    if (notify) {
        OnValueChanged.raise(mValue);
    }
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::setMinValue(float v) {
    mMin = v;
    set(mValue, true);
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    mMax = v;
    set(mValue, true);
    // set() returns early when the value is unchanged, yet the handle must still move: 5 sits at
    // 0.5 in 0..10 but at 0.25 in 0..20.
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    mWholeNumbers = on;
    set(mValue, true);
}

float Slider::normalizedValue() const {
    // An empty range would otherwise divide by zero.
    if (mMax == mMin) {
        return 0.0f;
    }
    return std::clamp((mValue - mMin) / (mMax - mMin), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float v) {
    setValue(mMin + (mMax - mMin) * v);
}

void Slider::start() {
    updateVisuals();
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    int axis = direction == SliderDirection::LeftToRight ? 0 : 1;
    if (fillRect != nullptr) {
        Vec2 mx = fillRect->anchorMax();
        mx[axis] = n;
        Vec2 mn = fillRect->anchorMin();
        mn[axis] = 0.0f;
        fillRect->setAnchors(mn, mx);
    }
    if (handleRect != nullptr) {
        Vec2 mn = handleRect->anchorMin();
        Vec2 mx = handleRect->anchorMax();
        // Equal anchors move the handle along the track without stretching it.
        mn[axis] = n;
        mx[axis] = n;
        handleRect->setAnchors(mn, mx);
    }
}

// The value under a screen point: the slider's own rectangle is the track.
void Slider::moveTo(Vec2 screen) {
    auto* rt = getComponent<RectTransform>();
    if (rt == nullptr) {
        return;
    }
    Rect r = rt->rect();
    Vec2 local = rt->worldToLocal(Vec3(screen, 0.0f));
    int axis = direction == SliderDirection::LeftToRight ? 0 : 1;
    float len = r.size()[axis];
    if (len <= 0.0f) {
        return;
    }
    // On a track from -100 with length 200, a local x of 50 gives 0.75. Clamping pins a drag
    // beyond the track to its nearer end.
    setNormalizedValue(std::clamp((local[axis] - r.min()[axis]) / len, 0.0f, 1.0f));
}

void Slider::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (e.button == PointerButton::Left && isInteractable()) {
        moveTo(e.position);
    }
}

void Slider::onInitializePotentialDrag(PointerEventData&) {}

void Slider::onDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && isInteractable()) {
        moveTo(e.position);
    }
}

void Slider::remapReferences(const CloneMap& map) {
    Selectable::remapReferences(map);
    map.remap(fillRect);
    map.remap(handleRect);
}

} // namespace engine::ui
