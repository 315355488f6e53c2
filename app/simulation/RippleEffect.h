#pragma once

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {
class Node;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace app {

// Rings that grow from behind a UI element to scaleFactor times its width while they fade, one after the
// other, for as long as the element is shown: the signal of the satellite badge.
class RippleEffect : public engine::Behaviour<RippleEffect> {
public:
    engine::Node* rippleTemplate = nullptr; // one ripple: a rectangle with an image
    std::vector<engine::ui::RectTransform*> ripples;
    engine::Curve fadeCurve = engine::Curve::linear(0.0f, 1.0f, 1.0f, 0.0f);
    engine::Color startClr{1.0f};
    engine::Color pressedClr{1.0f};
    float scaleFactor = 2.0f;
    int rippleAmount = 3;
    engine::ui::RectTransform* parentRect = nullptr;
    // In half seconds.
    std::vector<float> rippleStartTimers;
    engine::Color myColor{1.0f};
    float startSize = 0.0f;
    float maxSize = 0.0f;

    void ChangeColor(bool toggle);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    engine::Routine StartRipples();
    engine::Routine Ripple(engine::ui::RectTransform* ripple);
    void paint(engine::ui::RectTransform* ripple, float size, engine::Color color) const;

    engine::RoutineHandle mStart;
    std::vector<engine::RoutineHandle> mRipples;
};

} // namespace app
