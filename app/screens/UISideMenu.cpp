#include "app/screens/UISideMenu.h"

#include "app/screens/UIManager.h"
#include "app/shared/UILayoutManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace app {

namespace {
constexpr float BACKGROUND_FADE = 0.25f;
}

void UISideMenu::awake() {
    Instance.publish(*this);
    if (UILayoutManager* layout = UILayoutManager::Instance) {
        mScreenSize = layout->OnScreenSizeChanged.connect([this] { ReInstaHide(); });
    }
}

void UISideMenu::onDestroy() {
    Instance.withdraw(*this);
}

void UISideMenu::start() {
    InstaHide();
}

float UISideMenu::menuWidth() const {
    UIManager* hub = UIManager::Instance;
    return rootCanvasWidth(node()) * (hub != nullptr ? hub->minimizedPositionPercentage() : 0.0f);
}

void UISideMenu::Init() {
    UIScreen::Init();
    InstaHide();
}

void UISideMenu::logShown(bool shown) {
    if (shown != mLoggedOpen) {
        mLoggedOpen = shown;
        engine::Log::info(std::string(shown ? "Overlay shown: " : "Overlay hidden: ") + node().name);
    }
}

void UISideMenu::placeHidden() {
    float w = menuWidth();
    if (panel != nullptr) {
        panel->setSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, w);
    }
    InstantMinimize(-w);
}

void UISideMenu::OpenSideMenu() {
    if (isInTransition || isOpen) {
        return;
    }
    isOpen = true;
    isInTransition = true;
    if (shadow != nullptr) {
        shadow->setActive(true);
    }
    placeHidden();
    UIManager* hub = UIManager::Instance;
    float speed = hub != nullptr ? hub->screenMinimizeSpeed : 0.5f;
    Minimize(
        0.0f, [this] { isInTransition = false; }, speed, nullptr);
    if (hub != nullptr) {
        hub->OnBurgerButtonClick();
    }
    if (background != nullptr) {
        background->Show(ScreenTransition::Fade, nullptr, BACKGROUND_FADE, false);
    }
    logShown(true);
}

void UISideMenu::CloseSideMenu(bool instant) {
    if (isInTransition || !isOpen) {
        return;
    }
    if (instant) {
        InstaHide();
        return;
    }
    isOpen = false;
    isInTransition = true;
    if (shadow != nullptr) {
        shadow->setActive(false);
    }
    UIManager* hub = UIManager::Instance;
    float speed = hub != nullptr ? hub->screenMinimizeSpeed : 0.5f;
    Minimize(
        -menuWidth(), [this] { isInTransition = false; }, speed, nullptr);
    if (hub != nullptr) {
        hub->OnBurgerButtonClick();
    }
    if (background != nullptr) {
        background->Hide(ScreenTransition::Fade, nullptr, BACKGROUND_FADE);
    }
    logShown(false);
}

void UISideMenu::ToggleSideMenu() {
    if (isInTransition) {
        return;
    }
    if (isOpen) {
        CloseSideMenu(false);
    } else {
        OpenSideMenu();
    }
}

void UISideMenu::InstaHide() {
    if (isInTransition) {
        return;
    }
    if (shadow != nullptr) {
        shadow->setActive(false);
    }
    placeHidden();
    if (UIManager* hub = UIManager::Instance; hub != nullptr && hub->currentScreen != nullptr) {
        hub->currentScreen->InstantMaximize();
    }
    isOpen = false;
    isInTransition = false;
    if (background != nullptr) {
        background->Hide(ScreenTransition::None, nullptr, 0.0f);
    }
    logShown(false);
}

void UISideMenu::ReInstaHide() {
    if (!isOpen) {
        InstaHide();
    }
}

void UISideMenu::HomeClicked() {
    if (UIManager* hub = UIManager::Instance) {
        hub->Home();
    }
}

void UISideMenu::ShowProductViewModal() {
    CloseSideMenu(false);
    if (UIManager* hub = UIManager::Instance) {
        hub->ShowProductModalView();
    }
}

void UISideMenu::remapReferences(const engine::CloneMap& map) {
    UIScreen::remapReferences(map);
    map.remap(shadow);
    map.remap(background);
    map.remap(scrollRect);
    map.remap(panel);
}

} // namespace app
