#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine {
class DesktopWebView;
class Node;
} // namespace engine

namespace app {

class SyncAPI;

// The portal's pages on the desktop (Windows) role: one desktop web view over the app window, from a left
// edge to the window's right edge, which a page's "minimize" message shifts aside by the hub's minimised
// fraction of the screen and back, and the web sign-in of a login. It lives on the SyncAPI node.
class DesktopWebViewAPI : public engine::Behaviour<DesktopWebViewAPI> {
public:
    engine::DesktopWebView* webView = nullptr;
    bool isProductView = false;
    bool isMinimized = false;
    // False while a shift runs: messages meanwhile are ignored.
    bool canPressMinimizeBtn = true;
    bool isOpened = false;
    std::string url;

    void OpenWebView(int width);
    void OpenProductview(const std::string& webUrl, const std::string& extension);
    void Navigate(const std::string& url);
    void OnReceiveMessage(const std::string& message);
    void SetWebViewMargin(bool isClosing);
    engine::Routine MoveScreen(float transitionTime, float targetPos, float initPos,
                               std::function<void()> OnCallback);
    void OnMovementDone();
    // The user closes the web view: allowed.
    bool OnClose();
    void CloseWebView();
    void Show();
    void Hide();

    // The web sign-in: a hidden page of its own loads the login address with the partner's Authorization
    // header, so that the portal's session cookie is set for the pages opened later.
    void LoginWithWebView(const std::string& loginURL);
    // Ends a web sign-in that is still loading, without a result (a newer login replaces it).
    void CancelLoginWebView();
    [[nodiscard]] bool loginWebViewRunning() const { return mLoginView.alive(); }

private:
    void onDestroy() override;
    SyncAPI* sync() const;
    // The share of the screen width by which a minimised page stands aside: the hub's.
    [[nodiscard]] float minimizedPositionPercentage() const;
    void detach();
    void onLoginCompleted(const std::string& url);
    void onLoginFailed(int code, const std::string& url);
    void endLoginView();

    engine::RoutineHandle mMove;
    engine::ScopedConnection mPageLoaded;
    engine::ScopedConnection mPageFailed;
    engine::Weak<engine::DesktopWebView> mLoginView;
    engine::ScopedConnection mLoginCompleted;
    engine::ScopedConnection mLoginFailed;
};

} // namespace app
