#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class ScrollRect;
class RectTransform;
} // namespace engine::ui

namespace app {

class UIScreen;

// A side panel that slides out and back in, with a backdrop screen faded alongside. position runs from 0
// (hidden) to 1 (out); the horizontal anchored position follows it through the EaseInOut curve.
class SlidePanel : public engine::Behaviour<SlidePanel> {
public:
    // The last one created.
    static inline engine::Published<SlidePanel> Instance;

    UIScreen* background = nullptr;
    // Position units per second.
    float speed = 2.0f;
    // True when the panel's node is enabled, false when disabled.
    engine::Event<SlidePanel, bool> OnPanelToggle;

    [[nodiscard]] float position() const { return mPosition; }
    void setPosition(float value);
    [[nodiscard]] bool IsOut() const { return mIsOut; }
    void SetIsOut(bool out);
    void InstaHide();
    // Re-applies the position after the panel's width changed (the layout's width notification).
    void MakeLayoutHappy();

    engine::Routine SlideRoutine(float targetPos, bool disable);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override { OnPanelToggle.raise(true); }
    void onDisable() override { OnPanelToggle.raise(false); }
    void onDestroy() override;

    float mPosition = 0.0f;
    bool mIsOut = false;
    engine::ui::ScrollRect* mScroll = nullptr;
};

} // namespace app
