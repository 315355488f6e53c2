#pragma once

#include "engine/core/Component.h"

namespace app {

class CarouselPicker;

// A step button of the carousel: each press turns the wheel by rotateValue elements.
class RotateCarouselPicker : public engine::Behaviour<RotateCarouselPicker> {
public:
    CarouselPicker* picker = nullptr;
    int rotateValue = 1;

    void Rotate();

    void remapReferences(const engine::CloneMap& map) override;
};

} // namespace app
