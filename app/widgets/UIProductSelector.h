#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Font.h"

#include <functional>

namespace engine::ui {
class Button;
class RawImage;
class Text;
} // namespace engine::ui

namespace app {

// One name button of the product view's strip: its model's index, its label in bold and the primary colour
// while its model is the one shown, light and dark otherwise.
class UIProductSelector : public engine::Behaviour<UIProductSelector> {
public:
    engine::ui::FontWeight lightFont = engine::ui::FontWeight::Light;
    engine::ui::FontWeight boldFont = engine::ui::FontWeight::Bold;
    int index = -1;
    engine::ui::Text* productText = nullptr;
    engine::ui::RawImage* image = nullptr;
    engine::ui::Button* button = nullptr;
    std::function<void(int)> onSelected;

    void OnProductSelected();
    void OnProductChanged(int shownIndex);
    [[nodiscard]] bool highlighted() const { return mHighlighted; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override;
    void onDisable() override;

    engine::ListenerToken mClick{};
    bool mHighlighted = false;
};

} // namespace app
