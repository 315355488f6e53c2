#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class CanvasGroup;
class Text;
} // namespace engine::ui

namespace app {

// Shows the zoom scale as a percentage for a moment after it changes, then fades it out.
class UIZoomLevel : public engine::Behaviour<UIZoomLevel> {
public:
    engine::ui::Text* textField = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    float fadeOutCooldown = 1.5f;
    float timeSinceChange = 0.0f;
    bool isShown = false;
    bool fadeout = false;
    engine::RoutineHandle fadeRoutine;

    // The zoom scale's notification, followed while enabled; PinchScaleManager's OnScaleUpdate when unset.
    engine::Sink<float>* scaleUpdates = nullptr;

    void OnScaleUpdate(float value);
    engine::Routine FadeOut();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void hide();

    engine::ScopedConnection mConnection;
};

} // namespace app
