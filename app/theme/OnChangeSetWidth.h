#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace engine::ui {
class RectTransform;
}

namespace app {

// Keeps its rectangle as wide as the share of the canvas width by which the current screen slides aside
// (the side menu's panel), and never narrower than minWidth.
class OnChangeSetWidth : public engine::Behaviour<OnChangeSetWidth> {
public:
    engine::ui::RectTransform* rect = nullptr;
    float minWidth = 0.0f;
    // The share of the width: the navigation hub's minimizedPositionPercentage, given by the scene (the
    // hub sits above the layout components).
    std::function<float()> widthShare;
    engine::Event<OnChangeSetWidth> OnSetWidth;

    void SetWidth();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;

    engine::ScopedConnection mLayout;
};

} // namespace app
