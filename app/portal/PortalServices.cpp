#include "app/portal/PortalServices.h"

#include "app/shared/AppSettings.h"
#include "engine/core/Log.h"
#include "engine/web/HeadlessWebBackend.h"
#include "engine/web/HeadlessWebScript.h"
#include "engine/web/WebKitGtkModule.h"

namespace app {
namespace {

engine::CredentialCollection collectionOf(const AppSettings& settings) {
    return settings.credentialCollection == "session" ? engine::CredentialCollection::Session
                                                      : engine::CredentialCollection::Default;
}
} // namespace

engine::WebSettings PortalServices::webSettings(const AppSettings& settings,
                                                engine::CookieClearing cookieClearing) {
    engine::WebSettings web;
    web.messageScheme = settings.portalMessageScheme;
    web.portalUrl = settings.portalBaseUrl;
    web.caFile = settings.caFile;
    web.cookieClearing = cookieClearing;
    return web;
}

PortalServices::PortalServices(engine::Application& application, const AppSettings& settings, Options options)
    : mApplication(application), mWebSettings(webSettings(settings, options.cookieClearing)),
      mHost(std::move(options.host)), mCredentials(CREDENTIAL_SCHEMA, collectionOf(settings)) {
    // The headless backend now: the script, parsed next, takes its web commands.
    if (options.headless) {
        mWebTried = true;
        auto headless = std::make_unique<engine::HeadlessWebBackend>(mWebSettings, options.pageServer);
        mScript = std::make_unique<engine::HeadlessWebScript>(*headless);
        mWeb = std::move(headless);
        mWeb->attach(application);
    }
}

engine::WebBackend* PortalServices::web() {
    if (!mWebTried) {
        mWebTried = true;
        if (auto gtk = engine::WebKitGtkModule::createBackend(mWebSettings, mHost.get())) {
            mWeb = std::move(*gtk);
            // The application copies a step's systems before it runs them: attaching within a frame is safe,
            // and the views are placed from this frame's layout on.
            mWeb->attach(mApplication);
        } else {
            engine::Log::warning("Web pages cannot be shown in this session: " + gtk.error());
        }
    }
    return mWeb.get();
}

PortalServices::~PortalServices() {
    mScript.reset();
    mWeb.reset();
}

} // namespace app
