#include "engine/webkit/WebKitGtkBackend.h"

#include "engine/web/WebKitGtkModule.h"
#include "engine/webkit/WebKitGtkSession.h"
#include "engine/webkit/WebKitGtkView.h"

#include <type_traits>

namespace engine {

Result<std::unique_ptr<WebKitGtkBackend>> WebKitGtkBackend::create(WebSettings settings,
                                                                   WebHostWindow* host) {
    auto session = WebKitGtkSession::create(settings, host);
    if (!session) {
        return Result<std::unique_ptr<WebKitGtkBackend>>::failure(session.error());
    }
    return std::unique_ptr<WebKitGtkBackend>(new WebKitGtkBackend(std::move(settings), std::move(*session)));
}

WebKitGtkBackend::WebKitGtkBackend(WebSettings settings, std::shared_ptr<WebKitGtkSession> session)
    : WebBackend(std::move(settings)), mSession(std::move(session)) {
    // A facade re-places its view when it changes the frame; this follows the app window when it moves,
    // is resized or minimised while the frames stay as they were.
    mFollower = addFrameClient([this](float) { followHost(); });
}

WebKitGtkBackend::~WebKitGtkBackend() = default;

std::unique_ptr<WebView> WebKitGtkBackend::createView() {
    auto view = std::make_unique<WebKitGtkView>(mSession);
    track(*view);
    mGtkViews.emplace_back(view.get(), view->life());
    return view;
}

void WebKitGtkBackend::clearCookieJar() {
    mSession->clearCookies();
}

void WebKitGtkBackend::runEventSources() {
    GMainContext* context = g_main_context_default();
    for (int i = 0; i < MAX_DISPATCHES_PER_PUMP && g_main_context_pending(context); ++i) {
        g_main_context_iteration(context, FALSE);
    }
}

void WebKitGtkBackend::followHost() {
    std::erase_if(mGtkViews, [](const auto& v) { return v.second.expired(); });
    for (auto& [view, life] : mGtkViews) {
        view->place();
    }
}

} // namespace engine

// What the program looks up by name when it opens this module (WebKitGtkModule::FACTORY_SYMBOL).
extern "C" void showcase_webkit_create_backend(const engine::WebSettings& settings,
                                               engine::WebHostWindow* host,
                                               engine::Result<std::unique_ptr<engine::WebBackend>>& out) {
    using Made = engine::Result<std::unique_ptr<engine::WebBackend>>;
    auto backend = engine::WebKitGtkBackend::create(settings, host);
    out = backend ? Made(std::move(*backend)) : Made::failure(backend.error());
}
static_assert(std::is_same_v<decltype(&showcase_webkit_create_backend), engine::WebKitGtkModule::Factory>);
