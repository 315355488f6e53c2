#pragma once

#include "engine/core/SystemLibrary.h"

#include <glib.h>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Addresses split by GLib's URI parser, which decodes and splits the authority the way browsers do. GLib is
// opened the first time an address is parsed, not linked: a launch that shows no web page parses none, and
// GLib's constructors and symbols would otherwise weigh on every launch. Where it cannot be opened, no
// address parses (and so none is trusted); that is logged once, with the loader's reason.
class GLibUri {
public:
    struct Parts {
        std::string scheme;
        std::string host; // "" for addresses without one
        int port = -1;    // -1 when the address gives none
    };

    // soname: usually SHOWCASE_LIBGLIB (the one the program was built against).
    explicit GLibUri(std::string soname);

    GLibUri(const GLibUri&) = delete;
    GLibUri& operator=(const GLibUri&) = delete;

    // The process's one copy, opened at the first call.
    static const GLibUri& system();

    [[nodiscard]] bool loaded() const { return mLibrary.loaded(); }
    [[nodiscard]] const std::string& error() const { return mLibrary.error(); }

    // Nothing for what is not an absolute address.
    [[nodiscard]] std::optional<Parts> parse(std::string_view url) const;
    // Percent escapes decoded; nothing for a stray "%" or an escaped NUL.
    [[nodiscard]] std::optional<std::string> unescape(std::string_view text) const;

private:
    SystemLibrary mLibrary;
    decltype(&g_uri_parse) mParse = nullptr;
    decltype(&g_uri_get_scheme) mScheme = nullptr;
    decltype(&g_uri_get_host) mHost = nullptr;
    decltype(&g_uri_get_port) mPort = nullptr;
    decltype(&g_uri_unref) mUnref = nullptr;
    decltype(&g_uri_unescape_string) mUnescape = nullptr;
    decltype(&g_free) mFree = nullptr;
};

} // namespace engine
