#include "app/widgets/FlipSnapSlider.h"

#include "app/widgets/SnapSlider.h"
#include "engine/core/Node.h"
#include "engine/ui/Slider.h"

namespace app {

void FlipSnapSlider::onPointerClick(engine::ui::PointerEventData& e) {
    if (e.button != engine::ui::PointerButton::Left) {
        return;
    }
    engine::Node* parent = node().parent();
    auto* snap = parent != nullptr ? parent->getComponentInParent<SnapSlider>() : nullptr;
    if (snap != nullptr && snap->slider != nullptr && snap->slider->isInteractable()) {
        snap->setIsOn(!snap->isOn());
    }
}

} // namespace app
