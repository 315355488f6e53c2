#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace app {

// A panel with two heights that it grows and shrinks between, eased by the EaseInOut curve.
class SlidePanelMinimizeable : public engine::Behaviour<SlidePanelMinimizeable> {
public:
    float sizeMaximized = 360.0f;
    float sizeMinimized = 200.0f;
    float transitionTime = 1.0f;

    [[nodiscard]] bool isMaximizeable() const { return mIsMaximizeable; }
    // Switching it off first snaps the panel to its minimised height.
    void setIsMaximizeable(bool on);
    void InstantSize(bool maximize);
    void ChangeSize(bool maximize, bool instantChange);
    engine::Routine ChangeSizeRoutine(bool maximize);

    [[nodiscard]] float height() const;

private:
    void setHeight(float h);

    bool mIsMaximizeable = true;
};

} // namespace app
