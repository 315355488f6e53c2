#pragma once

#include "engine/net/HttpClient.h"
#include "engine/web/WebSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Who may talk to the app through a web view and who receives its credentials. Both answers hang on the
// portal's origin: a page elsewhere (a link the portal followed, an advert in a frame) must neither close
// the app's screens nor ever see the partner's Authorization header.
class WebAccessPolicy {
public:
    explicit WebAccessPolicy(const WebSettings& settings);

    // "scheme://host:port" with the scheme and host in lower case and the default port spelled out;
    // nothing for addresses without a host (data:, about:, the message scheme).
    [[nodiscard]] static std::optional<std::string> originOf(std::string_view url);

    // The host in lower case, "" for addresses without one.
    [[nodiscard]] static std::string hostOf(std::string_view url);

    [[nodiscard]] bool isPortal(std::string_view url) const;
    // "" when the portal's address has no origin.
    [[nodiscard]] const std::string& portalOrigin() const;

    // For an address of the app message scheme, the message it carries: what follows "scheme:" without
    // leading or trailing slashes, up to any query or fragment ("close" for "app://close?x=1").
    [[nodiscard]] std::optional<std::string> messageOf(std::string_view url) const;
    // A message counts only when the page showing it (the committed main-frame address) is the portal's.
    [[nodiscard]] bool acceptsMessageFrom(std::string_view pageUrl) const { return isPortal(pageUrl); }

    // The headers that go with a navigation to url: all of them to the portal, none elsewhere.
    [[nodiscard]] HttpHeaders headersFor(std::string_view url, const HttpHeaders& headers) const;

    // A header field that cannot smuggle a second header or a broken request line into a request.
    [[nodiscard]] static bool validHeader(std::string_view name, std::string_view value);

private:
    std::string mScheme;
    std::string mPortalUrl;
    // Found at the first question rather than when the policy is made: parsing an address opens GLib, which
    // a launch that shows no page (yet makes a backend for its script) never needs. Asked, like the rest of
    // the policy, on the thread that drives the web views.
    mutable std::optional<std::string> mPortalOrigin;
};

} // namespace engine
