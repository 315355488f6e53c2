#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its node to what the node's layout asks for (scroll contents that grow with their rows).
class ContentSizeFitter : public Behaviour<ContentSizeFitter> {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

} // namespace engine::ui
