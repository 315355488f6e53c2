#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/web/WebViewHandle.h"

#include <functional>
#include <string>

namespace engine {

// The web view of the desktop (Windows) role: a page over the app window from a left edge to the window's
// right edge, full height. It lives on a node and goes with it. Its events come in the frame loop's
// platform-callback step. A navigation that ends with an HTTP error status (400 and up) counts as failed,
// with the status as its code, as desktop browser controls report it.
class DesktopWebView : public Behaviour<DesktopWebView> {
public:
    explicit DesktopWebView(WebBackend& backend);
    // A copy made with its node is a new, empty page of the same backend.
    DesktopWebView(const DesktopWebView& other);
    ~DesktopWebView() override;

    // The message a portal page sent through the app message scheme ("close", "minimize"); only while the
    // scheme is registered.
    Event<DesktopWebView, const std::string&> messageReceived;
    Event<DesktopWebView, const std::string&> navigationCompleted;   // url
    Event<DesktopWebView, int, const std::string&> navigationFailed; // code (HTTP status or error), url
    // Asked when the user closes the view; true (or no handler) lets it close, which hides it.
    std::function<bool()> closeRequested;

    void navigate(const std::string& url);
    // Sent with every later navigation that goes to the portal; an empty value removes the field.
    Status setHeader(const std::string& name, const std::string& value);
    Status clearCookies();
    void registerMessageScheme() { mSchemeRegistered = true; }
    void unregisterMessageScheme() { mSchemeRegistered = false; }
    [[nodiscard]] bool messageSchemeRegistered() const { return mSchemeRegistered; }

    void show();
    void hide();
    [[nodiscard]] bool shown() const { return mShown; }
    // The view spans from x (pixels from the window's left edge) to the right edge.
    void setLeftEdge(int x);
    [[nodiscard]] int leftEdge() const { return mLeftEdge; }

    [[nodiscard]] std::string url() const;
    [[nodiscard]] WebView* page() const { return mHandle.view(); }

private:
    void onDestroy() override;
    void connect();
    void onNotice(const WebNotice& notice);
    void apply();

    WebViewHandle mHandle;
    int mLeftEdge = 0;
    WebRect mAppliedFrame;
    bool mShown = false;
    bool mSchemeRegistered = false;
};

} // namespace engine
