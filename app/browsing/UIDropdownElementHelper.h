#pragma once

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

namespace app {

class UIProductModalView;

// One row of the search's drop-down: a matching product's name; a tap opens it.
class UIDropdownElementHelper : public engine::Behaviour<UIDropdownElementHelper> {
public:
    engine::ui::Button* btn = nullptr;
    engine::ui::Text* txfProductName = nullptr;
    UIProductModalView* modal = nullptr;
    int index = -1;

    void Clicked();

    void remapReferences(const engine::CloneMap& map) override;
};

} // namespace app
