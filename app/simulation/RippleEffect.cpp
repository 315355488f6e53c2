#include "app/simulation/RippleEffect.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace app {

using engine::ui::RectTransform;

void RippleEffect::awake() {
    engine::Node* parent = node().parent();
    parentRect = parent != nullptr ? parent->getComponent<RectTransform>() : nullptr;
}

void RippleEffect::onEnable() {
    myColor = startClr;
    startSize = parentRect != nullptr ? parentRect->size().x : 0.0f;
    maxSize = startSize * scaleFactor;
    // A new set each time: the rings of the last showing go, so that they do not pile up.
    for (RectTransform* old : ripples) {
        engine::Node::destroy(&old->node());
    }
    ripples.clear();
    rippleStartTimers.clear();
    if (rippleTemplate == nullptr) {
        return;
    }
    for (int i = 0; i < rippleAmount; ++i) {
        engine::Node* copy = engine::Node::instantiate(*rippleTemplate, &node());
        copy->setActive(true);
        auto* rt = copy->getComponent<RectTransform>();
        if (rt == nullptr) {
            continue;
        }
        paint(rt, startSize, startClr);
        ripples.push_back(rt);
        rippleStartTimers.push_back(static_cast<float>(i) / static_cast<float>(rippleAmount));
    }
    stopRoutine(mStart);
    mStart = startRoutine(StartRipples());
}

void RippleEffect::onDisable() {
    for (const auto& handle : mRipples) {
        stopRoutine(handle);
    }
    mRipples.clear();
}

engine::Routine RippleEffect::StartRipples() {
    float timer = 0.0f;
    std::size_t k = 0;
    while (k < ripples.size()) {
        if (rippleStartTimers[k] <= timer) {
            mRipples.push_back(startRoutine(Ripple(ripples[k])));
            ++k;
        }
        timer += engine::Time::deltaTime() * 0.5f;
        co_await engine::NextFrame{};
    }
}

engine::Routine RippleEffect::Ripple(RectTransform* ripple) {
    float t = 0.0f;
    for (;;) {
        const float size = engine::math::lerp(startSize, maxSize, t);
        t += engine::Time::deltaTime() * 0.5f;
        if (size < maxSize) {
            paint(ripple, size, engine::Color(myColor.r, myColor.g, myColor.b, fadeCurve.evaluate(t)));
        } else {
            paint(ripple, startSize, startClr);
            t = 0.0f;
        }
        co_await engine::NextFrame{};
    }
}

void RippleEffect::paint(RectTransform* ripple, float size, engine::Color color) const {
    ripple->setSizeDelta(engine::Vec2(size));
    if (auto* img = ripple->getComponent<engine::ui::Image>()) {
        img->color = color;
    }
}

void RippleEffect::ChangeColor(bool toggle) {
    myColor = toggle ? pressedClr : startClr;
}

void RippleEffect::remapReferences(const engine::CloneMap& map) {
    map.remap(rippleTemplate);
    map.remap(ripples);
    map.remap(parentRect);
}

} // namespace app
