#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// Overrides the sizes a layout group reads for this node. Negative values leave a size to the node's
// graphics and groups.
class LayoutElement : public Behaviour<LayoutElement> {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

} // namespace engine::ui
