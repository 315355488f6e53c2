#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine::ui {
class Canvas;
}

namespace app {

// Tells whether a screen point lies over the AR screen's controls, so that touching them does not move
// the model on the floor behind them.
class BlockingUIDetection : public engine::Behaviour<BlockingUIDetection> {
public:
    // The canvases whose graphics count (set in the scene).
    std::vector<engine::ui::Canvas*> uiHitTesters;

    // True when a raycast target of one of the canvases is under the point (pixels from the bottom left).
    [[nodiscard]] bool UIHitCheck(engine::Vec2 touchPosition) const;

    void remapReferences(const engine::CloneMap& map) override;
};

} // namespace app
