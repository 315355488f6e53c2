#pragma once

#include "app/shared/UIScreen.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Node;
namespace ui {
class RectTransform;
class ScrollRect;
} // namespace ui
} // namespace engine

namespace app {

// The side menu: a screen that lives just off the left edge of the canvas and slides in while the hub
// slides the current screen to the right by the same share of the width, so the menu pushes the content
// aside. Its shadow and its backdrop screen fade in behind it.
class UISideMenu : public engine::ui::UIBehaviour<UISideMenu, UIScreen> {
public:
    // The last one created.
    static inline engine::Published<UISideMenu, engine::Wins::Last> Instance;

    bool isOpen = false;
    bool isInTransition = false;
    engine::Node* shadow = nullptr;
    UIScreen* background = nullptr;
    engine::ui::ScrollRect* scrollRect = nullptr;
    // The menu's visible panel, at the left edge of the screen's rectangle; kept as wide as the slide.
    engine::ui::RectTransform* panel = nullptr;

    // The menu's width on screen: the root canvas's width x the hub's share of the width.
    [[nodiscard]] float menuWidth() const;

    void Init() override;
    void OpenSideMenu();
    void CloseSideMenu(bool instant);
    void ToggleSideMenu();
    void InstaHide();
    void ReInstaHide();
    // Menu entries.
    void HomeClicked();
    void ShowProductViewModal();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void onDestroy() override;

    void placeHidden();
    void logShown(bool shown);

    engine::ScopedConnection mScreenSize;
    bool mLoggedOpen = false;
};

} // namespace app
