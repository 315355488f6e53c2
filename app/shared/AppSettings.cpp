#include "app/shared/AppSettings.h"

#include "engine/assets/ArchiveCache.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"
#include "engine/store/FileSystem.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {

template <class T> void read(const nlohmann::json& j, const char* key, T& into) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) {
        into = it->get<T>();
    }
}

} // namespace

engine::Result<AppSettings> AppSettings::fromJson(const std::string& text) {
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) {
            return engine::Result<AppSettings>::failure("the settings must be a JSON object");
        }
        AppSettings s;
        read(j, "feedUrl", s.feedUrl);
        read(j, "portalBaseUrl", s.portalBaseUrl);
        read(j, "portalMessageScheme", s.portalMessageScheme);
        read(j, "credentialCollection", s.credentialCollection);
        read(j, "pingUrl", s.pingUrl);
        read(j, "namespaceUri", s.namespaceUri);
        read(j, "typeArchive", s.typeArchive);
        read(j, "caFile", s.caFile);
        read(j, "allowLocalHttp", s.allowLocalHttp);
        read(j, "reachability", s.reachability);
        long long maxBytes = static_cast<long long>(s.maxFeedBytes);
        read(j, "maxFeedBytes", maxBytes);
        read(j, "maxFeedDepth", s.maxFeedDepth);
        read(j, "maxArchiveBytes", s.maxArchiveBytes);
        read(j, "site", s.site);
        read(j, "gpsd", s.gpsd);
        if (maxBytes <= 0 || s.maxFeedDepth <= 0 || s.maxArchiveBytes <= 0) {
            return engine::Result<AppSettings>::failure(
                "maxFeedBytes, maxFeedDepth and maxArchiveBytes must be positive");
        }
        s.maxFeedBytes = static_cast<std::size_t>(maxBytes);
        if (s.credentialCollection != "default" && s.credentialCollection != "session") {
            return engine::Result<AppSettings>::failure(
                "credentialCollection must be \"default\" or \"session\"");
        }
        if (!s.reachability.empty() && s.reachability != "reachable" && s.reachability != "unreachable") {
            return engine::Result<AppSettings>::failure(
                "reachability must be \"\", \"reachable\" or \"unreachable\"");
        }
        return s;
    } catch (const nlohmann::json::exception& e) {
        return engine::Result<AppSettings>::failure(std::string("settings: ") + e.what());
    }
}

engine::Result<AppSettings> AppSettings::fromFile(const std::string& path) {
    auto text = engine::fs::readAll(path);
    if (!text) {
        return engine::Result<AppSettings>::failure(text.error());
    }
    return fromJson(*text);
}

void AppSettings::apply(engine::ArchiveCache& cache) const {
    engine::ArchiveLimits limits = cache.limits();
    limits.maxBytes = maxArchiveBytes;
    cache.setLimits(limits);
}

void AppSettings::apply(engine::HttpClient& client) const {
    engine::HttpSettings http = client.settings();
    http.caFile = caFile;
    http.allowLocalHttp = allowLocalHttp;
    client.configure(http);
    if (reachability == "reachable") {
        engine::Reachability::setOverride(engine::NetworkReachability::ReachableViaLocalNetwork);
    } else if (reachability == "unreachable") {
        engine::Reachability::setOverride(engine::NetworkReachability::NotReachable);
    } else {
        engine::Reachability::setOverride(std::nullopt);
    }
}

} // namespace app
