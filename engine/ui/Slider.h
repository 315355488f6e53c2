#pragma once

#include "engine/ui/ControlEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection { LeftToRight, BottomToTop };

// A value between min and max. Every change notifies, from code or from dragging; no change, no
// notification. A press jumps the value to the pointer and starts a drag. With wholeNumbers the value is
// rounded half to even.
class Slider : public UIBehaviour<Slider, Selectable>,
               public InitializePotentialDragHandler,
               public DragHandler {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    // Stretched from the start to the value.
    RectTransform* fillRect = nullptr;
    // Placed at the value.
    RectTransform* handleRect = nullptr;
    ControlEvent<Slider, float> OnValueChanged;

    [[nodiscard]] float value() const { return mValue; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    [[nodiscard]] float minValue() const { return mMin; }
    [[nodiscard]] float maxValue() const { return mMax; }
    void setMinValue(float v);
    void setMaxValue(float v);
    [[nodiscard]] bool wholeNumbers() const { return mWholeNumbers; }
    void setWholeNumbers(bool on);
    [[nodiscard]] float normalizedValue() const;
    void setNormalizedValue(float v);

    void onPointerDown(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void remapReferences(const CloneMap& map) override;

private:
    void start() override;
    void set(float v, bool notify);
    void updateVisuals();
    void moveTo(Vec2 screen);
    [[nodiscard]] float clampValue(float v) const;

    float mMin = 0.0f;
    float mMax = 1.0f;
    float mValue = 0.0f;
    bool mWholeNumbers = false;
};

} // namespace engine::ui
