#include "app/portal/DesktopWebViewAPI.h"

#include "app/portal/SyncAPI.h"
#include "app/screens/UIManager.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/web/DesktopWebView.h"

#include <cmath>

namespace app {

namespace {
constexpr float SHIFT_SECONDS = 0.25f;
// Without a hub (a page on its own): the hub's share on a tablet in landscape.
constexpr float DEFAULT_MINIMIZED_SHARE = 0.25f;
} // namespace

float DesktopWebViewAPI::minimizedPositionPercentage() const {
    UIManager* hub = UIManager::Instance;
    return hub != nullptr ? hub->minimizedPositionPercentage() : DEFAULT_MINIMIZED_SHARE;
}

SyncAPI* DesktopWebViewAPI::sync() const {
    SyncAPI* here = getComponent<SyncAPI>();
    return here != nullptr ? here : SyncAPI::Instance();
}

void DesktopWebViewAPI::onDestroy() {
    webView = nullptr;
}

void DesktopWebViewAPI::OpenWebView(int width) {
    (void)width; // the view always spans to the window's right edge
    if (webView == nullptr) {
        SyncAPI* service = sync();
        engine::WebBackend* backend = service != nullptr ? service->webBackend() : nullptr;
        if (backend == nullptr) {
            engine::Log::warning("This session shows no web pages: the desktop web view cannot open");
            return;
        }
        webView = node().addComponent<engine::DesktopWebView>(*backend);
        webView->messageReceived.add(this, &DesktopWebViewAPI::OnReceiveMessage);
        webView->closeRequested = [this] { return OnClose(); };
        // Desktop pages report nothing back to the screens; the log says how they went.
        mPageLoaded = webView->navigationCompleted.connect(
            [](const std::string& address) { engine::Log::info("Desktop page loaded: " + address); });
        mPageFailed = webView->navigationFailed.connect([](int code, const std::string& address) {
            engine::Log::warning("Desktop page failed: " + std::to_string(code) + " " + address);
        });
        webView->registerMessageScheme();
    }
    isOpened = true;
}

void DesktopWebViewAPI::OpenProductview(const std::string& webUrl, const std::string& extension) {
    OpenWebView(0);
    url = webUrl + extension;
    Navigate(url);
}

void DesktopWebViewAPI::Navigate(const std::string& address) {
    if (webView == nullptr) {
        return;
    }
    SyncAPI* service = sync();
    const auto* credentials =
        service != nullptr && service->cachedCredentials && !service->cachedCredentials->username.empty()
            ? &*service->cachedCredentials
            : nullptr;
    // Without a partner the field goes: a page opened after a sign-out is a visitor's.
    engine::Status set = webView->setHeader(
        "Authorization", credentials != nullptr ? SyncAPI::BasicAuthorization(*credentials) : "");
    if (!set) {
        engine::Log::warning("The page is opened without the partner's sign-in: " + set.error());
    }
    webView->navigate(address);
    Show();
}

void DesktopWebViewAPI::OnReceiveMessage(const std::string& message) {
    engine::Log::info("Page message: " + message);
    SyncAPI* service = sync();
    if (message.find("minimize") != std::string::npos && canPressMinimizeBtn) {
        canPressMinimizeBtn = false;
        if (service != nullptr) {
            service->PageAskedToMinimize(true);
        }
        SetWebViewMargin(isMinimized);
        isMinimized = !isMinimized;
    }
    if (message.find("close") != std::string::npos) {
        // The page's own close button closes the page, as the window's does.
        CloseWebView();
        if (service != nullptr && !service->OnClose.empty()) {
            service->PageAskedToClose();
        }
    }
}

void DesktopWebViewAPI::SetWebViewMargin(bool isClosing) {
    float shifted = minimizedPositionPercentage() * static_cast<float>(engine::SystemInfo::screenWidth());
    auto done = [this] { OnMovementDone(); };
    if (isClosing) {
        mMove = startRoutine(MoveScreen(SHIFT_SECONDS, 0.0f, shifted, done));
    } else {
        mMove = startRoutine(MoveScreen(SHIFT_SECONDS, shifted, 0.0f, done));
    }
}

engine::Routine DesktopWebViewAPI::MoveScreen(float transitionTime, float targetPos, float initPos,
                                              std::function<void()> OnCallback) {
    float t = 0.0f;
    while (true) {
        t += engine::Time::deltaTime() / transitionTime;
        float x = engine::math::smoothstep(initPos, targetPos, t);
        if (webView != nullptr) {
            webView->setLeftEdge(std::isnan(x) ? 0 : static_cast<int>(x));
        }
        if (t >= 1.0f) {
            co_await engine::NextFrame{};
            if (OnCallback) {
                OnCallback();
            }
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void DesktopWebViewAPI::OnMovementDone() {
    canPressMinimizeBtn = true;
}

void DesktopWebViewAPI::detach() {
    stopRoutine(mMove);
    canPressMinimizeBtn = true;
    mPageLoaded.disconnect();
    mPageFailed.disconnect();
    if (webView != nullptr) {
        webView->messageReceived.remove(this, &DesktopWebViewAPI::OnReceiveMessage);
        webView->closeRequested = nullptr;
        webView->unregisterMessageScheme();
        engine::Node::destroy(webView);
        webView = nullptr;
    }
}

bool DesktopWebViewAPI::OnClose() {
    isOpened = false;
    isMinimized = false;
    engine::Log::info("Close webview");
    detach();
    return true;
}

void DesktopWebViewAPI::CloseWebView() {
    if (webView != nullptr && isOpened) {
        engine::Log::info("Desktop web view closed");
        detach();
        isOpened = false;
        isMinimized = false;
    }
}

void DesktopWebViewAPI::Show() {
    if (webView != nullptr) {
        webView->show();
    }
}

void DesktopWebViewAPI::Hide() {
    if (webView != nullptr) {
        webView->hide();
    }
}

// --- The web sign-in ----------------------------------------------------------------------------------

void DesktopWebViewAPI::LoginWithWebView(const std::string& loginURL) {
    engine::Log::info("Creating login webview");
    SyncAPI* service = sync();
    engine::WebBackend* backend = service != nullptr ? service->webBackend() : nullptr;
    if (backend == nullptr || !service->cachedCredentials) {
        engine::Log::warning("The web sign-in cannot start: no web views or no credentials");
        if (service != nullptr) {
            service->WebSignInEnded(false, "not started");
        }
        return;
    }
    CancelLoginWebView();
    engine::Node* holder = engine::Node::create("LoginWebView", &node());
    auto* view = holder->addComponent<engine::DesktopWebView>(*backend);
    mLoginView = view;
    if (engine::Status cleared = view->clearCookies(); !cleared) {
        engine::Log::info("Cookies not cleared before the web sign-in: " + cleared.error());
    }
    if (engine::Status set =
            view->setHeader("Authorization", SyncAPI::BasicAuthorization(*service->cachedCredentials));
        !set) {
        engine::Log::warning("The web sign-in cannot send the credentials: " + set.error());
    }
    mLoginCompleted =
        view->navigationCompleted.connect([this](const std::string& u) { onLoginCompleted(u); });
    mLoginFailed =
        view->navigationFailed.connect([this](int code, const std::string& u) { onLoginFailed(code, u); });
    view->navigate(loginURL);
}

void DesktopWebViewAPI::onLoginCompleted(const std::string&) {
    endLoginView();
    if (SyncAPI* service = sync()) {
        service->WebSignInEnded(true, "");
    }
}

void DesktopWebViewAPI::onLoginFailed(int code, const std::string& address) {
    endLoginView();
    engine::Log::error("Login error: " + std::to_string(code) + " " + address);
    if (SyncAPI* service = sync()) {
        service->WebSignInEnded(false, "error " + std::to_string(code));
    }
}

void DesktopWebViewAPI::CancelLoginWebView() {
    endLoginView();
}

void DesktopWebViewAPI::endLoginView() {
    mLoginCompleted.disconnect();
    mLoginFailed.disconnect();
    if (engine::DesktopWebView* view = mLoginView.get()) {
        engine::Node::destroy(&view->node(), 0.1f);
    }
    mLoginView.reset();
}

} // namespace app
