#pragma once

#include "engine/store/CredentialStore.h"
#include "engine/web/WebHostWindow.h"
#include "engine/web/WebSettings.h"

#include <memory>
#include <string>

namespace engine {
class Application;
class HttpClient;
class HeadlessWebScript;
class WebBackend;
} // namespace engine

namespace app {

struct AppSettings;

// What the partner portal needs of the platform for one run: the web views (WebKitGTK over the app window,
// or the headless stand-in that fetches the portal's pages itself and takes the scripts' web-* commands)
// and the credential store. Made before a script is parsed, so that the script knows the web commands. The
// application keeps it as a service: app.find<PortalServices>().
class PortalServices {
public:
    // The keyring schema of the partner's credentials.
    static constexpr const char* CREDENTIAL_SCHEMA = "app.showcase.PartnerLogin";

    struct Options {
        // Headless: the stand-in backend, which requests pages through pageServer.
        bool headless = true;
        // The window the web views stand over (windowed runs); kept as long as the web views.
        std::unique_ptr<engine::WebHostWindow> host;
        engine::HttpClient* pageServer = nullptr;
        engine::CookieClearing cookieClearing = engine::CookieClearing::Available;
    };

    PortalServices(engine::Application& application, const AppSettings& settings, Options options);
    PortalServices(const PortalServices&) = delete;
    PortalServices& operator=(const PortalServices&) = delete;
    ~PortalServices();

    // Null when this run cannot show web pages (no X11 display for WebKitGTK, or its library cannot be
    // loaded); why is logged. A windowed run makes its WebKitGTK backend, and so loads WebKitGTK, on the
    // first call: most runs never show a page.
    [[nodiscard]] engine::WebBackend* web();
    // The backend if one was made, without making one: for work with nothing to do before a page was shown
    // (the cookies live as long as the backend).
    [[nodiscard]] engine::WebBackend* madeWeb() const { return mWeb.get(); }
    [[nodiscard]] engine::CredentialStore& credentials() { return mCredentials; }

    // The web views' shared settings for the portal at portalBaseUrl.
    [[nodiscard]] static engine::WebSettings webSettings(const AppSettings& settings,
                                                         engine::CookieClearing cookieClearing);

private:
    engine::Application& mApplication;
    engine::WebSettings mWebSettings;
    bool mWebTried = false;
    std::unique_ptr<engine::WebHostWindow> mHost;
    std::unique_ptr<engine::WebBackend> mWeb;
    std::unique_ptr<engine::HeadlessWebScript> mScript;
    engine::CredentialStore mCredentials;
};

} // namespace app
