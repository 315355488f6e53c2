#pragma once

// The navigation hub.
//
// Sections of UIManager.cpp: queries, screen changes, the product list modal, the sideways slide of the
// current screen, the side menu, web pages, login and partner colours, errors, idle, going back, the
// current screen's bookkeeping, lifecycle.

#include "app/shared/LoginObject.h"
#include "app/shared/UIScreen.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class Node;
namespace ui {
class CanvasGroup;
class RectTransform;
} // namespace ui
} // namespace engine

namespace app {

class ErrorScreen;
class UIProductViewScreen;
class UISideMenu;

enum class WebPage { Catalogue = 0, Product = 1, Share = 2 };

// The one component that decides which screen the user sees: it keeps the current and the previous
// screen, opens and closes the overlays (login, error, product list modal, side menu), pushes the current
// screen aside for the side menu, switches the 3D carousel on and off, reacts to the web view, applies the
// partner's colour and fades the interface while the product view is idle.
class UIManager : public engine::Behaviour<UIManager> {
public:
    // Set by the first hub created.
    static inline engine::Published<UIManager, engine::Wins::First> Instance;

    // Scene references.
    UIProductViewScreen* productView = nullptr;
    UIScreen* welcomeScreen = nullptr;
    UIScreen* loginScreen = nullptr;
    ErrorScreen* errorScreen = nullptr;
    UIScreen* webViewScreen = nullptr;
    UIScreen* productModalScreen = nullptr;
    UIScreen* productModalBackground = nullptr;
    UISideMenu* sideMenuScreen = nullptr;
    engine::Node* burgerButton = nullptr; // template, copied by SpawnBurgerButton
    engine::Node* productViewTopGradient = nullptr;
    engine::Node* productViewBottomGradient = nullptr;
    engine::Camera* carouselCam = nullptr;
    engine::Node* carouselObject = nullptr;
    std::vector<engine::ui::CanvasGroup*> mainCGs;

    // Settings.
    float screenFadeSpeed = 1.0f;     // 0.1 .. 3 s
    float screenMinimizeSpeed = 0.5f; // 0.1 .. 3 s
    float maxMinimizeWidth = 800.0f;  // screen pixels
    float minimizedPercentageMobile = 0.75f;
    float minimizedPercentageTablet = 0.25f;

    // State.
    UIScreen* currentScreen = nullptr;
    UIScreen* previousScreen = nullptr;
    LoginRecord loginObject;
    engine::ui::RectTransform* canvasRect = nullptr;
    bool isLoginScreenShown = false;
    bool showingModalView = false;
    bool showingError = false;
    engine::Node* spawnedBurgerButton = nullptr;
    engine::RoutineHandle gradientRoutine;

    engine::Event<UIManager, LoginRecord> OnLoggedIn;
    engine::Event<UIManager, bool> OnMinimizingScreen;
    engine::Event<UIManager, bool> OnCompletedMinimizeScreen;
    engine::Event<UIManager> OnClosingMinimizedScreen;
    engine::Event<UIManager> OnWebViewClosed;
    engine::Event<UIManager> OnProductViewOpened;
    engine::Event<UIManager> OnHomeViewOpened;

    // Queries.
    [[nodiscard]] float minimizedPositionPercentage() const;
    [[nodiscard]] bool IsProductScreen() const;
    [[nodiscard]] bool isWelcomeScreen() const;

    // Screen changes.
    void ShowWelcomeScreen();
    void ShowProductView(bool showTargetInstant);
    void ShowPreviousScreen();
    void Home();
    void ActivateCarousel();
    void HideCarousel();

    // Product list modal.
    void ShowProductModalView();
    void CloseProductSelectionView(bool goingTo3D);

    // Sideways slide of the current screen.
    void MinimizeCurrentScreen();
    void MaximizeCurrentScreen();
    void InstantMaximizeCurrentScreen();
    void CloseCurrentMinimizedScreen();
    void ScreenSizeChanged();
    void OnBurgerButtonClick();
    void SpawnBurgerButton(engine::Node* burgerParent);

    // Side menu.
    void ShowSideMenu();
    void HideSideMenu(bool instant);
    void ToggleSideMenu();

    // Web pages.
    void ShowWebView(WebPage page, const std::string& urlExtension);
    void OnWebViewDoneLoading(bool success, int statusCode, const std::string& message);
    void OnCloseReceivedFromWebView();
    void OnMinimizeReceivedFromWebView(bool minimize);
    void CloseDesktopWebView();

    // Login and partner colours.
    void ShowLoginScreen();
    void CloseLoginScreen();
    void LoggedIn(LoginRecord obj);
    void RequestLoggedInCallback();
    void SetColorPalette(const LoginRecord& login);
    void Logout();

    // Errors.
    void ShowError(const std::string& message, const std::string& header);
    void HideError();

    // Idle.
    void OnIdle();
    void OnStopIdle();

    // Going back (Escape on the desktop, the back button): closes the topmost overlay, or leaves the product
    // view or the web view. False when there is nothing to go back from.
    bool Back();

    void OnTransitionDone(UIScreen* newCurrentScreen);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    void onDestroy() override;

    engine::Routine WaitAndActivateGradients();
    engine::Routine IdleRoutine();
    [[nodiscard]] float canvasWidth() const;
    void setCurrentScreen(UIScreen* screen);
    UIScreen::DoneCallback transitionDone();

    engine::ScopedConnection mPortalMinimize;
    engine::ScopedConnection mPortalClose;
    engine::ScopedConnection mScreenSize;
    engine::ScopedConnection mIdle;
    engine::ScopedConnection mStopIdle;
    engine::ScopedConnection mErrorDismissed;
};

} // namespace app
