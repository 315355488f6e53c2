/*
 * Steers the full screens and the overlays above them. A new full screen is shown with
 * transitionDone as its callback, and when that runs OnTransitionDone hides the old screen, keeps
 * it as previousScreen and moves currentScreen; until then currentScreen still names the old one.
 * The login, error and product list overlays leave currentScreen alone and are tracked by flags,
 * which Back reads to find the top layer. Web pages are loaded through PartnerPortalLink, whose
 * result shows the web view screen or an error.
 */
#include "app/screens/UIManager.h"

#include "app/screens/ErrorScreen.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/screens/UISideMenu.h"
#include "app/shared/ColorReferences.h"
#include "app/shared/DeviceInfo.h"
#include "app/shared/PartnerPortalLink.h"
#include "app/shared/UILayoutManager.h"
#include "app/viewer/InputManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

namespace app {

namespace {

const char* PROBLEM_HEADER = "PROBLEM OCCURRED";

std::string nameOf(const UIScreen* screen) {
    return screen != nullptr ? screen->node().name : std::string("none");
}

void setActive(engine::Node* node, bool on) {
    if (node != nullptr) {
        node->setActive(on);
    }
}

void setActive(UIScreen* screen, bool on) {
    if (screen != nullptr) {
        screen->node().setActive(on);
    }
}

void logOverlay(const UIScreen* screen, bool shown) {
    if (screen != nullptr) {
        engine::Log::info(std::string(shown ? "Overlay shown: " : "Overlay hidden: ") + screen->node().name);
    }
}

} // namespace

// --- Queries ---------------------------------------------------------------------------------------------

float UIManager::minimizedPositionPercentage() const {
    bool tabletLandscape = !UILayoutManager::phoneLayout() && UILayoutManager::landscape();
    float share = tabletLandscape ? minimizedPercentageTablet : minimizedPercentageMobile;
    float width = static_cast<float>(engine::Screen::width());
    // Limits how far a screen slides aside in a wide window: with a share of 0.5, a width of 2000
    // and a limit of 600, the result is 0.3. The limit is held against the window's width, while
    // callers multiply the share by canvasWidth. A width of zero skips this branch and with it the
    // division.
    if (width > 0.0f && share * width > maxMinimizeWidth) {
        return maxMinimizeWidth / width;
    }
    return share;
}

// While the product list is open currentScreen still names the screen below it, so the list's flag
// has to be tested too. The null check keeps an unset current screen from matching an unset
// productView.
bool UIManager::IsProductScreen() const {
    return currentScreen != nullptr && currentScreen == productView && !showingModalView;
}

bool UIManager::isWelcomeScreen() const {
    return currentScreen != nullptr && currentScreen == welcomeScreen && !showingModalView;
}

float UIManager::canvasWidth() const {
    return canvasRect != nullptr ? UIScreen::rootCanvasWidth(canvasRect->node())
                                 : static_cast<float>(engine::Screen::width());
}

UIScreen::DoneCallback UIManager::transitionDone() {
    return [this](UIScreen* screen) { OnTransitionDone(screen); };
}

// --- Screen changes ------------------------------------------------------------------------------------

void UIManager::ShowWelcomeScreen() {
    if (welcomeScreen != nullptr) {
        welcomeScreen->Show(ScreenTransition::Fade, transitionDone(), screenFadeSpeed, false);
    }
    ActivateCarousel();
    // The product view is switched off at once, while currentScreen changes only when the welcome
    // screen's transition reports its end.
    setActive(productView, false);
    OnHomeViewOpened.raise();
}

void UIManager::ShowProductView(bool showTargetInstant) {
    HideCarousel();
    if (productView != nullptr) {
        if (showTargetInstant) {
            productView->Show(ScreenTransition::None, transitionDone(), 1.0f, false);
        } else {
            productView->Show(ScreenTransition::Fade, transitionDone(), screenFadeSpeed, false);
            productView->OnShowStart();
        }
    }
    OnProductViewOpened.raise();
}

void UIManager::ShowPreviousScreen() {
    if (currentScreen != nullptr) {
        // The current screen fades out while the previous one is shown without a transition.
        // OnTransitionDone then swaps the two, so a second call leads back to the screen just
        // left.
        currentScreen->Hide(ScreenTransition::Fade, nullptr, screenFadeSpeed);
    }
    engine::Log::info("Show previous " + nameOf(previousScreen));
    if (previousScreen != nullptr) {
        previousScreen->Show(ScreenTransition::None, transitionDone(), screenFadeSpeed, false);
    }
}

void UIManager::Home() {
    CloseDesktopWebView();
    // Already at home, only the side menu is left to close.
    if (currentScreen == welcomeScreen) {
        HideSideMenu(false);
        return;
    }
    // Two callbacks can make the welcome screen current here, that of the slide and that of the
    // fade; the later one finds it already current and leaves currentScreen as it is.
    CloseCurrentMinimizedScreen();
    HideSideMenu(true);
    ShowWelcomeScreen();
}

// Touch simulation, the carousel's camera and its node go on together here and off together in
// HideCarousel. Code that leads to or from the welcome screen should use this pair, so that the
// three don't drift apart.
void UIManager::ActivateCarousel() {
    if (auto* input = InputManager::Instance()) {
        input->SetSimulateTouch(true);
    }
    if (carouselCam != nullptr) {
        carouselCam->node().setActive(true);
    }
    setActive(carouselObject, true);
}

void UIManager::HideCarousel() {
    if (auto* input = InputManager::Instance()) {
        input->SetSimulateTouch(false);
    }
    if (carouselCam != nullptr) {
        carouselCam->node().setActive(false);
    }
    setActive(carouselObject, false);
}

// --- Product list modal ------------------------------------------------------------------------------------

void UIManager::ShowProductModalView() {
    // From a web page, the screen it was opened over comes back first. previousScreen can still be
    // read after the close, since closing changes only currentScreen.
    if (currentScreen != nullptr && currentScreen == webViewScreen) {
        CloseCurrentMinimizedScreen();
        if (previousScreen == welcomeScreen) {
            ShowWelcomeScreen();
        } else if (previousScreen == productView) {
            ShowProductView(false);
        }
    }
    if (sideMenuScreen != nullptr && sideMenuScreen->isOpen) {
        HideSideMenu(false);
    }
    if (productModalBackground != nullptr) {
        productModalBackground->Show(ScreenTransition::Fade, nullptr, screenFadeSpeed, false);
    }
    if (productModalScreen != nullptr) {
        productModalScreen->Show(ScreenTransition::FadeAndScale, nullptr, screenFadeSpeed, false);
    }
    // Only the change from closed to open is logged; a repeated call while the list is open adds
    // no line.
    if (!showingModalView) {
        logOverlay(productModalScreen, true);
    }
    showingModalView = true;
    gradientRoutine = startRoutine(WaitAndActivateGradients());
}

engine::Routine UIManager::WaitAndActivateGradients() {
    // The gradients wait for as many seconds as the value handed to the list's own fade.
    co_await engine::Seconds{screenFadeSpeed};
    setActive(productViewBottomGradient, true);
    setActive(productViewTopGradient, true);
}

void UIManager::CloseProductSelectionView(bool goingTo3D) {
    // Stopped first: if the list closes within the wait, the routine would otherwise switch the
    // gradients on after they were switched off below.
    stopRoutine(gradientRoutine);
    engine::Log::info("Current screen: " + nameOf(currentScreen));
    setActive(productViewBottomGradient, false);
    setActive(productViewTopGradient, false);
    if (productModalBackground != nullptr) {
        productModalBackground->Hide(ScreenTransition::Fade, nullptr, screenFadeSpeed);
    }
    if (productModalScreen != nullptr) {
        productModalScreen->Hide(ScreenTransition::FadeAndScale, nullptr, screenFadeSpeed);
    }
    // currentScreen is the screen under the list, so closing the list over the welcome screen
    // brings the carousel back, unless goingTo3D says that the product view comes next.
    if (goingTo3D || currentScreen != welcomeScreen) {
        HideCarousel();
    } else {
        ActivateCarousel();
    }
    if (showingModalView) {
        logOverlay(productModalScreen, false);
    }
    showingModalView = false;
}

// --- Sideways slide of the current screen ------------------------------------------------------------------

void UIManager::MinimizeCurrentScreen() {
    // Raised before the null check, so listeners hear of the request even when there is no screen
    // to move.
    OnMinimizingScreen.raise(true);
    if (currentScreen == nullptr) {
        return;
    }
    // Whether anyone listens is settled before the slide begins: a listener that joins an empty
    // event during the slide is not told of its end.
    bool notify = !OnCompletedMinimizeScreen.empty();
    currentScreen->Minimize(
        minimizedPositionPercentage() * canvasWidth(),
        [this, notify] {
            if (notify) {
                OnCompletedMinimizeScreen.raise(true);
            }
        },
        screenMinimizeSpeed, nullptr);
}

void UIManager::MaximizeCurrentScreen() {
    OnMinimizingScreen.raise(false);
    if (currentScreen == nullptr) {
        return;
    }
    bool notify = !OnCompletedMinimizeScreen.empty();
    currentScreen->Maximize(
        [this, notify] {
            if (notify) {
                OnCompletedMinimizeScreen.raise(false);
            }
        },
        screenMinimizeSpeed, nullptr);
}

void UIManager::InstantMaximizeCurrentScreen() {
    if (currentScreen != nullptr) {
        currentScreen->InstantMaximize();
    }
}

void UIManager::CloseCurrentMinimizedScreen() {
    // Also raised when there is no current screen to close.
    OnClosingMinimizedScreen.raise();
    UIScreen* closing = currentScreen;
    if (closing == nullptr) {
        return;
    }
    // The screen can be destroyed before its slide ends, so the callback holds it weakly. The
    // welcome screen becomes current in either case.
    engine::Weak<UIScreen> alive(closing);
    // The distance is the whole canvas width, where MinimizeCurrentScreen takes a share of it, so
    // the screen is out of sight before it is hidden.
    closing->Minimize(
        canvasWidth(),
        [this, alive] {
            if (UIScreen* s = alive.get()) {
                s->Hide(ScreenTransition::None, nullptr, 0.0f);
            }
            setCurrentScreen(welcomeScreen);
        },
        screenMinimizeSpeed, nullptr);
}

void UIManager::ScreenSizeChanged() {
    if (currentScreen != nullptr && currentScreen->isMinimized) {
        // The offset was worked out from the old size, so a screen that stands aside is placed
        // anew; one that isn't minimized needs nothing.
        currentScreen->Minimize(minimizedPositionPercentage() * canvasWidth(), nullptr, 0.0f, nullptr);
    }
}

void UIManager::OnBurgerButtonClick() {
    if (currentScreen != nullptr && currentScreen->isMinimized) {
        MaximizeCurrentScreen();
    } else {
        MinimizeCurrentScreen();
    }
}

void UIManager::SpawnBurgerButton(engine::Node* burgerParent) {
    engine::Log::info("Spawning burger button");
    if (burgerParent == nullptr) {
        return;
    }
    // One button serves every parent: the first call clones it from the template and adds the
    // click handler, later calls only move it. Adding the handler on a move as well would run the
    // toggle twice for one click.
    if (spawnedBurgerButton == nullptr) {
        if (burgerButton == nullptr) {
            engine::Log::warning("UIManager::SpawnBurgerButton(): no burger button template is set");
            return;
        }
        spawnedBurgerButton = engine::Node::instantiate(*burgerButton, burgerParent);
        spawnedBurgerButton->transform.setLocalPosition(engine::Vec3(0.0f));
        spawnedBurgerButton->transform.setLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        spawnedBurgerButton->name = "BURGER";
        spawnedBurgerButton->setActive(true);
        if (auto* button = spawnedBurgerButton->getComponent<engine::ui::Button>()) {
            button->OnClick.add(this, &UIManager::OnBurgerButtonClick);
        }
    } else {
        spawnedBurgerButton->setParent(burgerParent, false);
    }
    // Both paths come through here, so a moved button is placed like a new one. The depth is set
    // to zero last, from the position as it stands after anchoring, which keeps its x and y.
    if (auto* rt = spawnedBurgerButton->getComponent<engine::ui::RectTransform>()) {
        rt->setAnchoredPosition({25.0f, -25.0f});
    }
    engine::Vec3 p = spawnedBurgerButton->transform.localPosition();
    spawnedBurgerButton->transform.setLocalPosition({p.x, p.y, 0.0f});
}

// --- Side menu -------------------------------------------------------------------------------------------

void UIManager::ShowSideMenu() {
    if (sideMenuScreen != nullptr) {
        sideMenuScreen->OpenSideMenu();
    }
}

void UIManager::HideSideMenu(bool instant) {
    if (sideMenuScreen != nullptr) {
        sideMenuScreen->CloseSideMenu(instant);
    }
}

void UIManager::ToggleSideMenu() {
    if (sideMenuScreen != nullptr) {
        sideMenuScreen->ToggleSideMenu();
    }
}

// --- Web pages
// ----------------------------------------------------------------------------------------------

void UIManager::ShowWebView(WebPage page, const std::string& urlExtension) {
    // If the web view is already the current screen, it is brought back to full before the next
    // page is asked for.
    if (currentScreen != nullptr && currentScreen == webViewScreen) {
        MaximizeCurrentScreen();
    }
    auto done = [this](bool success, int statusCode, const std::string& message) {
        OnWebViewDoneLoading(success, statusCode, message);
    };
    std::string extension = urlExtension;
    switch (page) {
    case WebPage::Share:
        PartnerPortalLink::of(app()).OpenShareWebView(done);
        return;
    case WebPage::Product:
        if (extension.empty()) {
            engine::Log::error("No extension found, please provide product ID");
        }
        break;
    case WebPage::Catalogue:
        // The catalogue uses the same call as a product page with an empty extension, so whatever
        // the caller passed is dropped.
        extension.clear();
        break;
    default:
        return;
    }
    PartnerPortalLink::of(app()).OpenProductView(extension, done);
}

void UIManager::OnWebViewDoneLoading(bool success, int statusCode, const std::string& message) {
    engine::Log::info("Webview Done loading: " + message);
    if (success) {
        if (webViewScreen != nullptr) {
            webViewScreen->Show(ScreenTransition::None, transitionDone(), 0.0f, false);
        }
        // Applies when the web view was current before this load and still stands aside.
        if (currentScreen != nullptr && currentScreen == webViewScreen && currentScreen->isMinimized) {
            MaximizeCurrentScreen();
        }
        return;
    }
    // A code of -1 marks a failure whose message is shown as it came. For other codes the user
    // sees a general sentence with the number, and the message is found only in the log.
    if (statusCode == -1) {
        ShowError(message, PROBLEM_HEADER);
    } else {
        ShowError(fmt::format("Unfortunately an error occured while loading the page ({})", statusCode),
                  PROBLEM_HEADER);
    }
}

void UIManager::OnCloseReceivedFromWebView() {
    // The desktop's pages close their own panel; the share page stands on the web view screen on every
    // platform, the desktop's too.
    if (DeviceInfo::Os != OS::Windows || (currentScreen != nullptr && currentScreen == webViewScreen)) {
        ShowPreviousScreen();
    }
    // Raised in both cases, also when the desktop's panel closed itself and no screen changed.
    OnWebViewClosed.raise();
}

// The value sent along is ignored: the screen's own isMinimized decides, and the side menu follows
// it, opening as the screen moves aside and closing as it returns.
void UIManager::OnMinimizeReceivedFromWebView(bool) {
    if (currentScreen != nullptr && currentScreen->isMinimized) {
        MaximizeCurrentScreen();
        HideSideMenu(false);
    } else {
        MinimizeCurrentScreen();
        ShowSideMenu();
    }
}

void UIManager::CloseDesktopWebView() {
    if (DeviceInfo::Os == OS::Windows) {
        PartnerPortalLink::of(app()).CloseDesktopWebView();
    }
}

// --- Login and partner colours ---------------------------------------------------------------------------

void UIManager::ShowLoginScreen() {
    CloseDesktopWebView();
    if (loginScreen != nullptr) {
        loginScreen->Show(ScreenTransition::Fade, nullptr, screenFadeSpeed, false);
        if (!isLoginScreenShown) {
            logOverlay(loginScreen, true);
        }
    }
    isLoginScreenShown = true;
    // The screen is hidden but stays in currentScreen, which is how CloseLoginScreen knows what to
    // show again. The welcome screen is left showing under the login.
    if (currentScreen != nullptr && currentScreen != welcomeScreen) {
        currentScreen->Hide(ScreenTransition::Fade, nullptr, screenFadeSpeed);
    }
}

void UIManager::CloseLoginScreen() {
    if (loginScreen != nullptr) {
        loginScreen->Hide(ScreenTransition::Fade, nullptr, screenFadeSpeed);
        if (isLoginScreenShown) {
            logOverlay(loginScreen, false);
        }
    }
    if (currentScreen != nullptr && currentScreen != welcomeScreen) {
        currentScreen->Show(ScreenTransition::None, nullptr, screenFadeSpeed, false);
    } else {
        ActivateCarousel();
    }
    isLoginScreenShown = false;
}

// The record is stored before the event is raised, so a listener that reads loginObject finds the
// new one. Logout ends here too, and a record that does not count as logged in clears the partner
// colours.
void UIManager::LoggedIn(LoginRecord obj) {
    loginObject = std::move(obj);
    OnLoggedIn.raise(loginObject);
    SetColorPalette(loginObject);
}

// Replays the stored record for a listener that came after the login; all listeners get it, not
// just the one that asked.
void UIManager::RequestLoggedInCallback() {
    OnLoggedIn.raise(loginObject);
    SetColorPalette(loginObject);
}

void UIManager::SetColorPalette(const LoginRecord& login) {
    // The loggedIn test has to come first, since the second test reads through the record.
    if (LoginObject::loggedIn(login) && !login->primaryColor.empty()) {
        ColorReferences::ChangeColorInApp(ColorType::primaryColor, login->primaryColor);
    } else {
        ColorReferences::ClearColorType();
    }
}

void UIManager::Logout() {
    CloseDesktopWebView();
    PartnerPortalLink::of(app()).Logout([this](LoginRecord obj) { LoggedIn(std::move(obj)); });
}

// --- Errors ----------------------------------------------------------------------------------------------

void UIManager::ShowError(const std::string& message, const std::string& header) {
    // An error that comes while another is shown replaces its text without logging the overlay
    // again.
    if (!showingError) {
        logOverlay(errorScreen, true);
    }
    showingError = true;
    if (errorScreen != nullptr) {
        errorScreen->Show(ScreenTransition::Fade, nullptr, screenFadeSpeed, false);
        errorScreen->SetErrorMessage(message, header);
    }
}

void UIManager::HideError() {
    if (showingError) {
        logOverlay(errorScreen, false);
    }
    showingError = false;
    if (errorScreen != nullptr) {
        errorScreen->Hide(ScreenTransition::Fade, nullptr, screenFadeSpeed);
    }
}

// --- Idle ------------------------------------------------------------------------------------------------

void UIManager::OnIdle() {
    startRoutine(IdleRoutine());
}

engine::Routine UIManager::IdleRoutine() {
    float a = 1.0f;
    for (;;) {
        // Alpha falls by 4 a second, so the fade takes about a quarter of a second: at 60 frames a
        // second each pass takes off about 0.067 and some 15 passes reach zero. The end is tested
        // after the groups are set, so the last pass leaves them at zero or just below. Without
        // the wait in each pass the whole fade would run within one frame.
        a -= 4.0f * engine::Time::deltaTime();
        for (engine::ui::CanvasGroup* group : mainCGs) {
            if (group != nullptr) {
                group->setAlpha(a);
            }
        }
        co_await engine::EndOfFrame{};
        if (a <= 0.0f) {
            break;
        }
    }
}

void UIManager::OnStopIdle() {
    // Without this a fade still running would lower the alpha again after it is reset below. It
    // stops all of this component's routines, so one added later must be able to end here.
    stopAllRoutines();
    for (engine::ui::CanvasGroup* group : mainCGs) {
        if (group != nullptr) {
            group->setAlpha(1.0f);
        }
    }
}

// --- Going back ------------------------------------------------------------------------------------------

bool UIManager::Back() {
    // One call takes down one layer, from the top: error, login, product list, side menu, then the
    // web page or the product view. The overlay flags are cleared at once, not when the fade ends,
    // so a quick second call goes on to the next layer. False means that nothing was left to close
    // and the caller has to act.
    if (showingError) {
        HideError();
        return true;
    }
    if (isLoginScreenShown) {
        CloseLoginScreen();
        return true;
    }
    if (showingModalView) {
        CloseProductSelectionView(false);
        return true;
    }
    if (sideMenuScreen != nullptr && sideMenuScreen->isOpen) {
        HideSideMenu(false);
        return true;
    }
    if (currentScreen != nullptr && currentScreen == webViewScreen) {
        ShowPreviousScreen();
        return true;
    }
    if (currentScreen != nullptr && currentScreen == productView) {
        ShowWelcomeScreen();
        return true;
    }
    return false;
}

// --- The current screen ------------------------------------------------------------------------------------

void UIManager::setCurrentScreen(UIScreen* screen) {
    // Changes and logs the pointer only; showing, hiding and previousScreen are left to the
    // callers.
    if (screen == currentScreen) {
        return;
    }
    engine::Log::info("Screen: " + nameOf(currentScreen) + " -> " + nameOf(screen));
    currentScreen = screen;
}

void UIManager::OnTransitionDone(UIScreen* newCurrentScreen) {
    // A screen shown again while it is current must stop here, or the steps below would hide it
    // and make it its own previous screen.
    if (newCurrentScreen == currentScreen) {
        return;
    }
    UIScreen* old = currentScreen;
    if (old != nullptr) {
        old->Hide(ScreenTransition::None, nullptr, 0.0f);
    }
    previousScreen = old;
    setCurrentScreen(newCurrentScreen);
    // The welcome screen can be showing without being the old screen, for example when the product
    // view is opened before the welcome screen's own transition has reported its end.
    if (newCurrentScreen != welcomeScreen && welcomeScreen != nullptr) {
        welcomeScreen->Hide(ScreenTransition::None, nullptr, 0.0f);
    }
}

// --- Lifecycle -------------------------------------------------------------------------------------------

void UIManager::awake() {
    Instance.publish(*this);
    canvasRect = getComponent<engine::ui::RectTransform>();
}

void UIManager::onDestroy() {
    Instance.withdraw(*this);
}

void UIManager::start() {
    setActive(welcomeScreen, true);
    for (UIScreen* s : std::initializer_list<UIScreen*>{productView, loginScreen, errorScreen, webViewScreen,
                                                        productModalScreen, productModalBackground}) {
        setActive(s, false);
    }
    // No transition runs at the start, so both pointers are set by hand. With previousScreen set
    // as well, ShowPreviousScreen has a screen to go to from the beginning.
    previousScreen = welcomeScreen;
    setCurrentScreen(welcomeScreen);
    if (welcomeScreen != nullptr) {
        welcomeScreen->Init();
    }
    PartnerPortalLink& portal = PartnerPortalLink::of(app());
    // Asked for after the first screen is in place, so the login result finds currentScreen set
    // whenever it comes.
    portal.OfflineLogin([this](LoginRecord obj) { LoggedIn(std::move(obj)); });
    mPortalMinimize = portal.OnMinimize.connect(this, &UIManager::OnMinimizeReceivedFromWebView);
    mPortalClose = portal.OnClose.connect(this, &UIManager::OnCloseReceivedFromWebView);
    if (webViewScreen != nullptr) {
        webViewScreen->Init();
        portal.setWebViewRect(webViewScreen->rectTransform);
    }
    if (sideMenuScreen != nullptr) {
        sideMenuScreen->Init();
    }
    // These sources are optional: without a layout manager a minimized screen isn't placed anew
    // after a resize, and without an input manager the idle fade is not connected.
    if (UILayoutManager* layout = UILayoutManager::Instance) {
        mScreenSize = layout->OnScreenSizeChanged.connect(this, &UIManager::ScreenSizeChanged);
    }
    if (auto* input = InputManager::Instance()) {
        mIdle = input->OnIdle.connect(this, &UIManager::OnIdle);
        mStopIdle = input->OnStopIdle.connect(this, &UIManager::OnStopIdle);
    }
    if (errorScreen != nullptr) {
        mErrorDismissed = errorScreen->OnDismiss.connect(this, &UIManager::HideError);
    }
}

void UIManager::remapReferences(const engine::CloneMap& map) {
    // A pointer added to the class that names something inside the cloned tree needs a line here
    // too, or the clone keeps pointing at the source's object.
    map.remap(productView);
    map.remap(welcomeScreen);
    map.remap(loginScreen);
    map.remap(errorScreen);
    map.remap(webViewScreen);
    map.remap(productModalScreen);
    map.remap(productModalBackground);
    map.remap(sideMenuScreen);
    map.remap(productViewTopGradient);
    map.remap(productViewBottomGradient);
    map.remap(carouselCam);
    map.remap(carouselObject);
    map.remap(mainCGs);
    map.remap(currentScreen);
    map.remap(previousScreen);
    map.remap(canvasRect);
}

} // namespace app
