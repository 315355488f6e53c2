#include "app/shared/PartnerPortalLink.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace app {

void PartnerPortalLink::OfflineLogin(LoginCallback done) {
    if (done) {
        done(nullptr);
    }
}

void PartnerPortalLink::Logout(LoginCallback done) {
    if (done) {
        done(std::make_shared<LoginObject>());
    }
}

void PartnerPortalLink::OpenShareWebView(PageCallback done) {
    (void)done;
    engine::Log::warning("The share page cannot be opened: this app has no partner portal service");
}

void PartnerPortalLink::OpenProductView(const std::string& urlExtension, PageCallback done) {
    (void)done;
    engine::Log::warning("The web page '" + urlExtension +
                         "' cannot be opened: this app has no partner portal service");
}

PartnerPortalLink& PartnerPortalLink::of(engine::Application& application) {
    static PartnerPortalLink defaults;
    PartnerPortalLink* published = application.instance<PartnerPortalLink>();
    return published != nullptr ? *published : defaults;
}

} // namespace app
