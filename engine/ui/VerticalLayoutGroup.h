#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Children top to bottom.
class VerticalLayoutGroup : public UIBehaviour<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    VerticalLayoutGroup() : UIBehaviour(Axis::Vertical) {}
};

} // namespace engine::ui
