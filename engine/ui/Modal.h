#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine::ui {

class Canvas;

// Marks a dialog as modal: while it is active (and its canvas groups leave it visible and interactable),
// the pointer reaches only the controls inside it. A press anywhere else lands on the dialog itself, so it
// counts as over the UI and nothing behind the dialog -- other controls, the 3D view -- receives it. Of
// several open dialogs the one drawn last blocks.
class Modal : public Behaviour<Modal> {
public:
    // Whether it blocks now.
    [[nodiscard]] bool blocking() const;
    // The root canvas it is drawn on.
    [[nodiscard]] Canvas* canvas() const;

    // The blocking modal drawn last, or nullptr.
    [[nodiscard]] static Modal* topmost();

private:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace engine::ui
