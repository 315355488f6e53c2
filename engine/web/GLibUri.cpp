#include "engine/web/GLibUri.h"

#include "engine/core/Log.h"

namespace engine {

GLibUri::GLibUri(std::string soname) : mLibrary(std::move(soname)) {
    mLibrary.find(mParse, "g_uri_parse");
    mLibrary.find(mScheme, "g_uri_get_scheme");
    mLibrary.find(mHost, "g_uri_get_host");
    mLibrary.find(mPort, "g_uri_get_port");
    mLibrary.find(mUnref, "g_uri_unref");
    mLibrary.find(mUnescape, "g_uri_unescape_string");
    mLibrary.find(mFree, "g_free");
    if (!mLibrary.loaded()) {
        Log::warning("GLib cannot be used to read web addresses, so no page is trusted as the portal's (" +
                     mLibrary.error() + ")");
    }
}

const GLibUri& GLibUri::system() {
    static const GLibUri uri{SHOWCASE_LIBGLIB};
    return uri;
}

std::optional<GLibUri::Parts> GLibUri::parse(std::string_view url) const {
    if (!loaded()) {
        return std::nullopt;
    }
    std::string text(url);
    GUri* uri = mParse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) {
        return std::nullopt;
    }
    Parts parts;
    parts.scheme = mScheme(uri);
    const char* host = mHost(uri);
    parts.host = host != nullptr ? host : "";
    parts.port = mPort(uri);
    mUnref(uri);
    return parts;
}

std::optional<std::string> GLibUri::unescape(std::string_view text) const {
    if (!loaded()) {
        return std::nullopt;
    }
    std::string encoded(text);
    char* decoded = mUnescape(encoded.c_str(), nullptr);
    if (decoded == nullptr) {
        return std::nullopt;
    }
    std::string out(decoded);
    mFree(decoded);
    return out;
}

} // namespace engine
