#pragma once

#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class ArchiveCache;
class HttpClient;
} // namespace engine

namespace app {

// Everything about the servers the app talks to, so that the same build runs against the demo catalogue on
// this machine or the maker's own servers. Read once at start from one JSON file (--settings FILE); members
// that the file leaves out keep the built-in values below, which point at the demo catalogue server. The
// application keeps them as a service: app.get<AppSettings>().
struct AppSettings {
    std::string feedUrl = "https://localhost:8443/api/satcom/products/v1?scope=onlyProductsWithModels";
    std::string portalBaseUrl = "https://localhost:8443";
    // The scheme through which the portal's pages send their messages ("showcase://close").
    std::string portalMessageScheme = "showcase";
    // Where the keyring keeps the partner's credentials: "default" (the user's keyring) or "session" (in
    // memory until the keyring daemon ends; tests).
    std::string credentialCollection = "default";
    // Answers any GET with a small page; any reliable https address does.
    std::string pingUrl = "https://localhost:8443/ping";
    std::string namespaceUri = "https://catalogue.showcase.invalid/SatcomProductCatalog.xsd";
    std::string typeArchive = ".glb";
    // Extra trusted certificate (the demo server's own); empty: the system's authorities only.
    std::string caFile;
    // Plain http to a loopback address (local test servers); https stays required everywhere else.
    bool allowLocalHttp = false;
    // "" asks the system; "reachable" or "unreachable" forces the answer (tests, demos).
    std::string reachability;
    std::size_t maxFeedBytes = 64U * 1024U * 1024U;
    int maxFeedDepth = 64;
    // A model archive larger than this is refused while it downloads (and when opened).
    std::int64_t maxArchiveBytes = 512LL * 1024 * 1024;
    // The site the tracking simulation looks at the sky from, "LAT,LON" in decimal degrees (south and west
    // negative); "" keeps the fixed site. --site and a gpsd fix go before it.
    std::string site;
    // Where gpsd listens, "HOST:PORT", asked for the ship's position in windowed runs; "" never asks.
    std::string gpsd = "localhost:2947";

    // The built-in values overlaid with the members of the file. A member of the wrong type is an error.
    static engine::Result<AppSettings> fromFile(const std::string& path);
    static engine::Result<AppSettings> fromJson(const std::string& text);

    // Hands the network settings to the HTTP client and the reachability query.
    void apply(engine::HttpClient& client) const;
    // Hands the archive size limit to the archive cache.
    void apply(engine::ArchiveCache& cache) const;
};

} // namespace app
