#include "app/screens/UIWelcomeScreen.h"

#include "app/screens/UIManager.h"
#include "app/shared/Nodes.h"
#include "app/shared/PartnerPortalLink.h"
#include "app/shared/UILayoutManager.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace app {

void UIWelcomeScreen::Init() {
    UIScreen::Init();
    if (!isInit) {
        if (UIManager* hub = UIManager::Instance) {
            mLoggedIn = hub->OnLoggedIn.connect(this, &UIWelcomeScreen::OnLoggedIn);
        }
        Maximize(nullptr, 0.0f, nullptr);
        for (engine::Node* n : webPageButtons) {
            showNode(n, PartnerPortalLink::of(app()).available());
        }
    }
    isInit = true;
}

void UIWelcomeScreen::OnLoggedIn(LoginRecord obj) {
    bool loggedIn = LoginObject::loggedIn(obj);
    // Without a portal nobody can sign in, so neither state's buttons lead anywhere.
    bool portal = PartnerPortalLink::of(app()).available();
    showNode(shareButton, portal && loggedIn);
    showNode(logoutButton, portal && loggedIn);
    showNode(sideMenuLogoutButton, portal && loggedIn);
    showNode(loginButton, portal && !loggedIn);
    showNode(sideMenuLoginButton, portal && !loggedIn);
}

void UIWelcomeScreen::OpenSideMenu() {
    if (UIManager* hub = UIManager::Instance) {
        hub->ShowSideMenu();
    }
}

void UIWelcomeScreen::CloseSideMenu() {
    if (UIManager* hub = UIManager::Instance) {
        hub->HideSideMenu(false);
    }
}

void UIWelcomeScreen::ToggleSideMenu() {
    if (UIManager* hub = UIManager::Instance) {
        hub->ToggleSideMenu();
    }
}

void UIWelcomeScreen::MaximizeCurrentScreen() {
    if (UIManager* hub = UIManager::Instance) {
        hub->MaximizeCurrentScreen();
    }
}

void UIWelcomeScreen::ContinueToArView() {
    if (UIManager* hub = UIManager::Instance) {
        hub->ShowProductView(false);
    }
}

void UIWelcomeScreen::ContinueToFullCatalogue() {
    if (UIManager* hub = UIManager::Instance) {
        hub->CloseDesktopWebView();
        hub->ShowWebView(WebPage::Catalogue, "");
    }
}

void UIWelcomeScreen::ShowProductViewModal() {
    if (UIManager* hub = UIManager::Instance) {
        hub->CloseDesktopWebView();
        CloseSideMenu();
        hub->ShowProductModalView();
    }
}

void UIWelcomeScreen::ShowLogin() {
    if (UIManager* hub = UIManager::Instance) {
        hub->HideCarousel();
        hub->ShowLoginScreen();
    }
}

void UIWelcomeScreen::Logout() {
    if (UIManager* hub = UIManager::Instance) {
        hub->Logout();
    }
}

void UIWelcomeScreen::ShowSharePage() {
    if (UIManager* hub = UIManager::Instance) {
        hub->ShowWebView(WebPage::Share, "");
    }
}

void UIWelcomeScreen::OnClosingMimizedScreen() {
    UIManager* hub = UIManager::Instance;
    startRoutine(ScaleScreen(nullptr, 1.0f, hub != nullptr ? hub->screenMinimizeSpeed : 0.5f));
}

engine::Routine UIWelcomeScreen::ScaleScreen(std::function<void()> onTransitionDone, float targetAnchorMaxX,
                                             float transitionTime) {
    if (scalableRect != nullptr) {
        float t = 0.0f;
        float from = scalableRect->anchorMax().x;
        while (t < 1.0f) {
            t += engine::Time::deltaTime() / transitionTime;
            scalableRect->setAnchorMax(
                {engine::math::smoothstep(from, targetAnchorMaxX, t), scalableRect->anchorMax().y});
            co_await engine::NextFrame{};
        }
    }
    if (onTransitionDone) {
        onTransitionDone();
    }
}

engine::Routine UIWelcomeScreen::WaitAndContinue() {
    if (splashCanvas == nullptr) {
        co_return;
    }
    splashCanvas->node().setActive(true);
    splashCanvas->setAlpha(1.0f);
    float t = 0.0f;
    while (t < timeShown) {
        bool portraitTablet =
            !UILayoutManager::phoneLayout() && engine::Screen::height() >= engine::Screen::width();
        showNode(flipObject, portraitTablet);
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    t = 0.0f;
    do {
        t += 2.0f * engine::Time::deltaTime();
        splashCanvas->setAlpha(engine::math::lerp(1.0f, 0.0f, engine::math::clamp(t, 0.0f, 1.0f)));
        co_await engine::NextFrame{};
    } while (t < 1.0f);
    splashCanvas->node().setActive(false);
}

void UIWelcomeScreen::remapReferences(const engine::CloneMap& map) {
    UIScreen::remapReferences(map);
    map.remap(scalableRect);
    map.remap(shareButton);
    map.remap(loginButton);
    map.remap(sideMenuLoginButton);
    map.remap(logoutButton);
    map.remap(sideMenuLogoutButton);
    map.remap(webPageButtons);
    map.remap(splashCanvas);
    map.remap(flipObject);
}

} // namespace app
