#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Node;
namespace ui {
class CanvasGroup;
class RectTransform;
class ScrollRect;
} // namespace ui
} // namespace engine

namespace app {

class UIProductSelector;

// The product view's strip of name buttons: one for every model the model manager knows, the shown one
// highlighted, a pick shows that model; its list button opens the product list through the hub.
class UIProductSelectionController : public engine::Behaviour<UIProductSelectionController> {
public:
    engine::Node* selectorTemplate = nullptr;
    engine::Node* contentList = nullptr;
    engine::ui::CanvasGroup* selectionPanel = nullptr;
    engine::ui::CanvasGroup* closedPanel = nullptr;
    float hiddenPosY = 0.0f;
    bool isHidden = true;
    engine::ui::RectTransform* rectTransform = nullptr;
    std::vector<UIProductSelector*> selectors;
    // Scrolled so that the shown model's name is in view.
    engine::ui::ScrollRect* scroll = nullptr;

    void PopulateList();
    void Setup3DMode();
    void UpdateSelectors(int index);
    void OnProductSelected(int index);
    void OnToggleSelectionPanel();
    void HidePanel();
    void ShowPanel();
    void ShowLoginScreen();
    void OnSignOut();

    // A model name as the strip shows it: every "prefab" taken out.
    [[nodiscard]] static std::string label(std::string modelName);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
    // The shown model changes from elsewhere too (the product list, the carousel, the command line).
    void update() override;

    int mSeenIndex = -2;
    // Frames left in which to bring the shown name into view: the row is laid out a frame after it changes.
    int mScrollFrames = 0;
};

} // namespace app
