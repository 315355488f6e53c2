#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace app {

// Next to the sea-state slider: sets the rig's tempo and shows the sea state's caption.
class SetShakerRigSpeed : public engine::Behaviour<SetShakerRigSpeed> {
public:
    engine::ui::Text* text = nullptr;
    std::string lightText = "Light conditions";
    std::string mediumText = "Medium conditions";
    std::string heavyText = "Heavy conditions";

    void SetSpeed(float speed);
    // The caption last shown (also without a label).
    [[nodiscard]] const std::string& caption() const { return mCaption; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    std::string mCaption;
};

} // namespace app
