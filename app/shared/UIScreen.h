#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>

namespace engine::ui {
class CanvasGroup;
class RectTransform;
} // namespace engine::ui

namespace app {

enum class ScreenTransition { FadeAndScale = 0, Fade = 1, None = 2 };

// Base of every full-size panel. A screen only animates itself: it appears and disappears with one of three
// transitions, slides sideways (minimised) and back, or does either at once. Its canvas group's alpha
// fades the whole panel. Every routine runs on the screen itself, so deactivating the screen ends them.
class UIScreen : public engine::Component {
public:
    using DoneCallback = std::function<void(UIScreen*)>;
    using MoveDoneCallback = std::function<void()>;
    using StepCallback = std::function<void(float)>;

    engine::ui::CanvasGroup* canvasGroup = nullptr;
    // True while the screen stands shifted to the right of its home position.
    bool isMinimized = false;
    engine::ui::RectTransform* rectTransform = nullptr;

    virtual void Init();
    virtual void Show(ScreenTransition transitionType, DoneCallback onTransitionDone, float transititionTime,
                      bool onlyFade);
    virtual void Hide(ScreenTransition transitionType, DoneCallback onTransitionDone, float transititionTime);
    virtual void Minimize(float screenPosition, MoveDoneCallback onTransitionDone, float transitionTime,
                          StepCallback onTransitionStep);
    virtual void Maximize(MoveDoneCallback onTransitionDone, float transitionTime,
                          StepCallback onTransitionStep);
    virtual void InstantMinimize(float screenPosition);
    virtual void InstantMaximize();

    engine::Routine FadeScreen(float time, bool show, DoneCallback onTransitionDone,
                               ScreenTransition transitionType);
    engine::Routine FadeAndScale(float time, bool show, DoneCallback onTransitionDone,
                                 ScreenTransition transitionType);
    engine::Routine MoveScreen(float transitionTime, float targetPositionX, MoveDoneCallback onTransitionDone,
                               StepCallback onTransitionStep);
    void InstantMoveScreen(float targetPositionX);
    void InstantScreen(bool show, DoneCallback onTransitionDone);

    void remapReferences(const engine::CloneMap& map) override;

    // The width in canvas units of the root canvas above node.
    [[nodiscard]] static float rootCanvasWidth(const engine::Node& node);

protected:
    // Init when nothing has fetched the parts yet (a move before the first Show).
    void ensureInit();
    void setAlpha(float alpha);
    void placeAt(float x);
};

} // namespace app
