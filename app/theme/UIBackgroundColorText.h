#pragma once

#include "app/theme/BackgroundColorFollower.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {
class Text;
}

namespace app {

// A label on the 3D view: with contrastToBackground it is dark grey on white and white on grey, without it
// the other way round (a label on a plate of the background's own colour).
class UIBackgroundColorText : public engine::ui::UIBehaviour<UIBackgroundColorText, BackgroundColorFollower> {
public:
    engine::ui::Text* text = nullptr;
    bool contrastToBackground = true;

    void OnBackgroundColorChanged(BackgroundColor color) override;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
};

} // namespace app
