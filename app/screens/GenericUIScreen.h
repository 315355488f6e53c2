#pragma once

#include "app/shared/UIScreen.h"
#include "engine/ui/UIBehaviour.h"

namespace app {

// A screen without behaviour of its own.
class GenericUIScreen : public engine::ui::UIBehaviour<GenericUIScreen, UIScreen> {
private:
    void awake() override { Init(); }
};

} // namespace app
