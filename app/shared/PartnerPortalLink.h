#pragma once

#include "app/shared/LoginObject.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>

namespace engine {
class Application;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace app {

// What the screens ask of the partner portal service (the login and the web pages). The service sits
// above the screens, so the screens reach it through this one interface, which the service publishes in
// the application when it comes to life (app().publish<PartnerPortalLink>(*this, engine::Wins::Last)).
// Without one, the defaults describe an app without a portal: nobody is signed in, and web pages cannot be
// opened (the request is logged and nothing is shown).
class PartnerPortalLink {
public:
    using LoginCallback = std::function<void(LoginRecord)>;
    // (success, HTTP status or -1 without a connection, message)
    using PageCallback = std::function<void(bool, int, const std::string&)>;

    PartnerPortalLink() = default;
    PartnerPortalLink(const PartnerPortalLink&) = default;
    PartnerPortalLink& operator=(const PartnerPortalLink&) = default;
    virtual ~PartnerPortalLink() = default;

    // The stored partner record, answered at once (none without a portal).
    virtual void OfflineLogin(LoginCallback done);
    // Forgets the partner; answers with a failed login result.
    virtual void Logout(LoginCallback done);
    // Whether the app has a partner portal at all (login and web pages); the screens hide the buttons that
    // lead there otherwise.
    [[nodiscard]] virtual bool available() const { return false; }
    virtual void OpenShareWebView(PageCallback done);
    // An empty extension opens the full catalogue, a product id that product's page.
    virtual void OpenProductView(const std::string& urlExtension, PageCallback done);
    // The frame of the mobile web view.
    virtual void setWebViewRect(engine::ui::RectTransform* rect) { (void)rect; }
    // The desktop web view manages its own panel; the screens only close it.
    virtual void CloseDesktopWebView() {}

    // A page asked to minimise its panel / to close it.
    engine::Event<PartnerPortalLink, bool> OnMinimize;
    engine::Event<PartnerPortalLink> OnClose;

    // The service the application's scene published, or the defaults.
    static PartnerPortalLink& of(engine::Application& application);

protected:
    // For the service: a page's "minimize" and "close" messages.
    void raiseMinimize(bool minimize) { OnMinimize.raise(minimize); }
    void raiseClose() { OnClose.raise(); }
};

} // namespace app
