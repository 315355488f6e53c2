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
    : mHost(std::move(options.host)), mCredentials(CREDENTIAL_SCHEMA, collectionOf(settings)) {
    engine::WebSettings web = webSettings(settings, options.cookieClearing);
    if (options.headless) {
        auto headless = std::make_unique<engine::HeadlessWebBackend>(web, options.pageServer);
        mScript = std::make_unique<engine::HeadlessWebScript>(*headless);
        mWeb = std::move(headless);
    } else if (auto gtk = engine::WebKitGtkModule::createBackend(web, mHost.get())) {
        mWeb = std::move(*gtk);
    } else {
        engine::Log::warning("Web pages cannot be shown in this session: " + gtk.error());
    }
    if (mWeb) {
        mWeb->attach(application);
    }
}

PortalServices::~PortalServices() {
    mScript.reset();
    mWeb.reset();
}

} // namespace app
