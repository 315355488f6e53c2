#pragma once

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Published.h"

namespace app {

// The shared easing curves of the interface, published in Instance when the manager comes to life. Each
// runs from 0 at 0 to 1 at 1; GrowBounce overshoots before it settles.
class AnimationCurveManager : public engine::Behaviour<AnimationCurveManager> {
public:
    static inline engine::Published<AnimationCurveManager> Instance;

    engine::Curve EaseInOut = engine::Curve::easeInOut();
    // Slow start, full speed at the end.
    engine::Curve EaseIn = engine::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}});
    // Full speed at the start, slow end.
    engine::Curve EaseOut = engine::Curve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // Past 1 by about 15 %, back under, then settling at 1.
    engine::Curve GrowBounce = engine::Curve({{0.0f, 0.0f, 0.0f, 3.0f},
                                              {0.55f, 1.15f, 0.0f, 0.0f},
                                              {0.8f, 0.96f, 0.0f, 0.0f},
                                              {1.0f, 1.0f, 0.0f, 0.0f}});
    // Normalised distance from the front of the carousel to the scale blend: slow near the front.
    engine::Curve CarouselScale = engine::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.4f, 1.4f}});

private:
    void awake() override { Instance.publish(*this); }
    void onDestroy() override { Instance.withdraw(*this); }
};

} // namespace app
