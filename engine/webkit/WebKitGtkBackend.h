#pragma once

#include "engine/core/Result.h"
#include "engine/web/WebBackend.h"
#include "engine/web/WebHostWindow.h"

#include <memory>
#include <vector>

namespace engine {

class WebKitGtkSession;
class WebKitGtkView;

// Web views drawn by WebKitGTK 4.1, each over its frame of the app window (see WebKitGtkView). GTK runs on
// the main thread: pump() (the platform-callback step) dispatches what GTK and WebKit have ready without
// waiting, so their signals, and the notices they post, arrive in the frame loop like every other
// callback. The views' cookies live in memory for the backend's life.
//
// It lives in the shared module that WebKitGtkModule (engine/web) opens: programs make it through
// WebKitGtkModule::createBackend, never by linking this class.
class WebKitGtkBackend : public WebBackend {
public:
    // host: the app window the views stand over (nullptr: the screen); it must outlive the backend.
    // Fails when GTK cannot open an X11 display.
    static Result<std::unique_ptr<WebKitGtkBackend>> create(WebSettings settings,
                                                            WebHostWindow* host = nullptr);
    ~WebKitGtkBackend() override;

    std::unique_ptr<WebView> createView() override;

    // At most this many GLib dispatches per pump, so that a busy page cannot hold the frame.
    static constexpr int MAX_DISPATCHES_PER_PUMP = 200;

private:
    WebKitGtkBackend(WebSettings settings, std::shared_ptr<WebKitGtkSession> session);
    void clearCookieJar() override;
    void runEventSources() override;
    void followHost();

    std::shared_ptr<WebKitGtkSession> mSession;
    std::vector<std::pair<WebKitGtkView*, std::weak_ptr<bool>>> mGtkViews;
    int mFollower = 0;
};

} // namespace engine
