/*
 * Fixes the main axis as horizontal; sizing and placement come from the shared row-or-column base
 * class.
 */
#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Children left to right.
class HorizontalLayoutGroup : public UIBehaviour<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    HorizontalLayoutGroup() : UIBehaviour(Axis::Horizontal) {}
};

} // namespace engine::ui
