#pragma once

#include "engine/core/Component.h"

namespace app {

// Sets the carousel camera's orthographic size for the phone or the tablet layout.
class CarouselCameraMobileChange : public engine::Behaviour<CarouselCameraMobileChange> {
public:
    float mobileSize = 7.0f;
    float tabletSize = 5.0f;

private:
    void start() override;
};

} // namespace app
