#include "app/shared/UIScreen.h"

#include "app/shared/AnimationCurveManager.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace app {

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Time;
namespace math = engine::math;

void UIScreen::Init() {
    canvasGroup = getComponent<engine::ui::CanvasGroup>();
    rectTransform = getComponent<engine::ui::RectTransform>();
}

void UIScreen::ensureInit() {
    if (canvasGroup == nullptr || rectTransform == nullptr) {
        Init();
    }
}

void UIScreen::setAlpha(float alpha) {
    ensureInit();
    if (canvasGroup != nullptr) {
        canvasGroup->setAlpha(alpha);
    }
}

void UIScreen::placeAt(float x) {
    ensureInit();
    if (rectTransform != nullptr) {
        rectTransform->setAnchoredPosition({x, 0.0f});
    }
    transform().setLocalPosition({x, 0.0f, 0.0f});
}

void UIScreen::Show(ScreenTransition transitionType, DoneCallback onTransitionDone, float transititionTime,
                    bool onlyFade) {
    node().setActive(true);
    Init();
    if (!onlyFade) {
        startRoutine(MoveScreen(0.0f, 0.0f, nullptr, nullptr));
    }
    switch (transitionType) {
    case ScreenTransition::FadeAndScale:
        startRoutine(FadeAndScale(transititionTime, true, std::move(onTransitionDone),
                                  ScreenTransition::FadeAndScale));
        break;
    case ScreenTransition::Fade:
        startRoutine(FadeScreen(transititionTime, true, std::move(onTransitionDone), ScreenTransition::Fade));
        break;
    default:
        startRoutine(FadeScreen(transititionTime, true, std::move(onTransitionDone), ScreenTransition::None));
        break;
    }
}

void UIScreen::Hide(ScreenTransition transitionType, DoneCallback onTransitionDone, float transititionTime) {
    switch (transitionType) {
    case ScreenTransition::FadeAndScale:
        startRoutine(FadeAndScale(transititionTime, false, std::move(onTransitionDone),
                                  ScreenTransition::FadeAndScale));
        break;
    case ScreenTransition::Fade:
        startRoutine(
            FadeScreen(transititionTime, false, std::move(onTransitionDone), ScreenTransition::Fade));
        break;
    default:
        InstantScreen(false, std::move(onTransitionDone));
        break;
    }
}

void UIScreen::Minimize(float screenPosition, MoveDoneCallback onTransitionDone, float transitionTime,
                        StepCallback onTransitionStep) {
    startRoutine(
        MoveScreen(transitionTime, screenPosition, std::move(onTransitionDone), std::move(onTransitionStep)));
}

void UIScreen::Maximize(MoveDoneCallback onTransitionDone, float transitionTime,
                        StepCallback onTransitionStep) {
    startRoutine(MoveScreen(transitionTime, 0.0f, std::move(onTransitionDone), std::move(onTransitionStep)));
}

void UIScreen::InstantMinimize(float screenPosition) {
    InstantMoveScreen(screenPosition);
}

void UIScreen::InstantMaximize() {
    InstantMoveScreen(0.0f);
}

void UIScreen::InstantMoveScreen(float targetPositionX) {
    placeAt(targetPositionX);
    isMinimized = targetPositionX > 0.0f;
}

void UIScreen::InstantScreen(bool show, DoneCallback onTransitionDone) {
    node().setActive(show);
    setAlpha(show ? 1.0f : 0.0f);
    if (onTransitionDone) {
        onTransitionDone(this);
    }
}

Routine UIScreen::FadeScreen(float time, bool show, DoneCallback onTransitionDone,
                             ScreenTransition transitionType) {
    if (transitionType != ScreenTransition::Fade) {
        setAlpha(show ? 1.0f : 0.0f);
        co_await Seconds{time};
    } else {
        float v = 0.0f;
        while (v < 1.0f) {
            v += math::clamp(Time::deltaTime() / time, 0.0f, 1.0f);
            setAlpha(show ? v : 1.0f - v);
            co_await NextFrame{};
        }
    }
    if (!show) {
        node().setActive(false);
    }
    if (onTransitionDone) {
        onTransitionDone(this);
    }
}

Routine UIScreen::FadeAndScale(float time, bool show, DoneCallback onTransitionDone,
                               ScreenTransition transitionType) {
    if (transitionType != ScreenTransition::FadeAndScale) {
        setAlpha(show ? 1.0f : 0.0f);
        transform().setLocalScale(engine::Vec3(show ? 1.0f : 0.5f));
        co_await Seconds{time};
    } else {
        if (AnimationCurveManager::Instance == nullptr) {
            engine::Log::error(
                "UIScreen::FadeAndScale(): no AnimationCurveManager in the scene; add one so that "
                "screens can fade and scale");
            co_return;
        }
        float v = 0.0f;
        while (v < 1.0f) {
            v += math::clamp(Time::deltaTime() / time, 0.0f, 1.0f);
            float p = show ? v : 1.0f - v;
            setAlpha(p);
            // Read at every step: the manager may be replaced while the screen animates.
            const AnimationCurveManager* curves = AnimationCurveManager::Instance;
            float eased = curves != nullptr ? curves->EaseInOut.evaluate(p) : p;
            transform().setLocalScale(engine::Vec3(0.7f + 0.3f * eased));
            co_await NextFrame{};
        }
    }
    if (!show) {
        node().setActive(false);
    }
    if (onTransitionDone) {
        onTransitionDone(this);
    }
}

Routine UIScreen::MoveScreen(float transitionTime, float targetPositionX, MoveDoneCallback onTransitionDone,
                             StepCallback onTransitionStep) {
    ensureInit();
    float t = 0.0f;
    float from =
        rectTransform != nullptr ? rectTransform->anchoredPosition().x : transform().localPosition().x;
    float x = from;
    while (t < 1.0f) {
        t += Time::deltaTime() / transitionTime;
        x = math::smoothstep(from, targetPositionX, t);
        if (std::isnan(x)) {
            x = 0.0f;
        }
        placeAt(x);
        if (onTransitionStep) {
            onTransitionStep(t);
        }
        co_await NextFrame{};
    }
    isMinimized = x > 0.0f;
    if (onTransitionDone) {
        onTransitionDone();
    }
}

float UIScreen::rootCanvasWidth(const engine::Node& node) {
    engine::ui::Canvas* root = nullptr;
    for (const engine::Node* n = &node; n != nullptr; n = n->parent()) {
        if (auto* c = n->getComponent<engine::ui::Canvas>()) {
            root = c;
        }
    }
    if (root == nullptr) {
        return static_cast<float>(engine::Screen::width());
    }
    if (root->renderMode != engine::ui::RenderMode::ScreenSpaceOverlay) {
        return root->size().x;
    }
    // An overlay is the screen in canvas units; asked before its first layout pass, its rectangle is not
    // sized yet, so the width comes from the screen and the scale.
    engine::Vec2 screen{static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
    auto* scaler = root->getComponent<engine::ui::CanvasScaler>();
    return screen.x / (scaler != nullptr ? scaler->scaleFactorFor(screen) : root->scaleFactor());
}

void UIScreen::remapReferences(const engine::CloneMap& map) {
    map.remap(canvasGroup);
    map.remap(rectTransform);
}

} // namespace app
