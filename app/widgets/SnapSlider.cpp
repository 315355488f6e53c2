/*
 * Keeps a boolean state and a slider's value in step. Press, release and end of drag lead to
 * either a flip or Snap, and both go through setIsOn. mPressTime tells the handlers whether a
 * press is pending, with a negative value for none.
 */
#include "app/widgets/SnapSlider.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace app {

void SnapSlider::awake() {
    if (slider == nullptr) {
        slider = getComponent<engine::ui::Slider>();
    }
    Snap();
}

void SnapSlider::setIsOn(bool value) {
    if (slider != nullptr) {
        slider->setValue(value ? 1.0f : 0.0f);
    }
    if (value != on) {
        // Stored before the event is raised, so a listener that reads isOn() gets the new state.
        on = value;
        OnValueChanged.raise(on);
    }
}

void SnapSlider::Snap() {
    setIsOn(slider != nullptr && slider->value() > 0.5f);
}

bool SnapSlider::Interactable() const {
    return slider != nullptr && slider->interactable();
}

void SnapSlider::SetInteractable(bool value) {
    if (slider != nullptr) {
        slider->setInteractable(value);
    }
}

void SnapSlider::onPointerDown(engine::ui::PointerEventData& e) {
    if (e.button == engine::ui::PointerButton::Left) {
        mPressTime = engine::Time::time();
    }
}

void SnapSlider::onPointerUp(engine::ui::PointerEventData& e) {
    if (e.button != engine::ui::PointerButton::Left || slider == nullptr || !slider->isInteractable()) {
        return;
    }
    // With clickTime at 0.1, a release after 0.08 s flips the switch and one after 0.3 s snaps to
    // the nearer end.
    if (mPressTime >= 0.0 && engine::Time::time() - mPressTime <= clickTime) {
        setIsOn(!on);
    } else {
        Snap();
    }
    mPressTime = -1.0;
}

void SnapSlider::onEndDrag(engine::ui::PointerEventData& e) {
    if (e.button == engine::ui::PointerButton::Left && slider != nullptr && slider->isInteractable() &&
        mPressTime < 0.0) {
        Snap();
    }
}

void SnapSlider::remapReferences(const engine::CloneMap& map) {
    map.remap(slider);
}

} // namespace app
