#include "engine/web/WebAccessPolicy.h"

#include "engine/web/GLibUri.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

int defaultPort(const std::string& scheme) {
    if (scheme == "https" || scheme == "wss") {
        return 443;
    }
    if (scheme == "http" || scheme == "ws") {
        return 80;
    }
    return -1;
}

} // namespace

WebAccessPolicy::WebAccessPolicy(const WebSettings& settings)
    : mScheme(lower(settings.messageScheme)), mPortalUrl(settings.portalUrl) {}

const std::string& WebAccessPolicy::portalOrigin() const {
    if (!mPortalOrigin) {
        mPortalOrigin = originOf(mPortalUrl).value_or("");
    }
    return *mPortalOrigin;
}

std::optional<std::string> WebAccessPolicy::originOf(std::string_view url) {
    // GLib's parser decodes and splits the authority the way browsers do, so "https://portal@evil.example"
    // is evil.example's and a percent-encoded host is compared decoded.
    auto uri = GLibUri::system().parse(url);
    if (!uri || uri->host.empty()) {
        return std::nullopt;
    }
    std::string scheme = lower(uri->scheme);
    std::string host = lower(uri->host);
    if (host.find(':') != std::string::npos) {
        host = "[" + host + "]";
    }
    int port = uri->port >= 0 ? uri->port : defaultPort(scheme);
    return scheme + "://" + host + (port >= 0 ? ":" + std::to_string(port) : "");
}

std::string WebAccessPolicy::hostOf(std::string_view url) {
    auto uri = GLibUri::system().parse(url);
    return uri ? lower(uri->host) : "";
}

bool WebAccessPolicy::isPortal(std::string_view url) const {
    const std::string& portal = portalOrigin();
    if (portal.empty()) {
        return false;
    }
    auto origin = originOf(url);
    return origin && *origin == portal;
}

std::optional<std::string> WebAccessPolicy::messageOf(std::string_view url) const {
    if (mScheme.empty() || url.size() <= mScheme.size() || url[mScheme.size()] != ':' ||
        lower(url.substr(0, mScheme.size())) != mScheme) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(mScheme.size() + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));
    while (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    // A stray "%" stays as it was written.
    return GLibUri::system().unescape(rest).value_or(std::string(rest));
}

HttpHeaders WebAccessPolicy::headersFor(std::string_view url, const HttpHeaders& headers) const {
    return isPortal(url) ? headers : HttpHeaders{};
}

bool WebAccessPolicy::validHeader(std::string_view name, std::string_view value) {
    if (name.empty()) {
        return false;
    }
    // RFC 9110 token characters for the name; no control characters (CR, LF, NUL) in the value.
    static constexpr std::string_view TOKEN = "!#$%&'*+-.^_`|~";
    for (unsigned char c : name) {
        if (!std::isalnum(c) && TOKEN.find(static_cast<char>(c)) == std::string_view::npos) {
            return false;
        }
    }
    return std::none_of(value.begin(), value.end(),
                        [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

} // namespace engine
