#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ui {
class Slider;
}

namespace app {

// A slider used as an on/off switch: a quick press and release flips it, a drag lands on the nearer end.
// Setting isOn always moves the slider to its end and notifies only when the state changes.
class SnapSlider : public engine::Behaviour<SnapSlider>,
                   public engine::ui::PointerDownHandler,
                   public engine::ui::PointerUpHandler,
                   public engine::ui::EndDragHandler {
public:
    engine::ui::Slider* slider = nullptr;
    bool on = false;
    // Seconds between press and release that still count as a click.
    float clickTime = 0.1f;
    engine::Event<SnapSlider, bool> OnValueChanged;

    [[nodiscard]] bool isOn() const { return on; }
    void setIsOn(bool value);
    void Snap();

    [[nodiscard]] bool Interactable() const;
    void SetInteractable(bool value);

    void onPointerDown(engine::ui::PointerEventData& e) override;
    void onPointerUp(engine::ui::PointerEventData& e) override;
    // A drag that started on a child (the knob) never reaches pointer up here; it lands on an end too.
    void onEndDrag(engine::ui::PointerEventData& e) override;
    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;

    double mPressTime = -1.0;
};

} // namespace app
