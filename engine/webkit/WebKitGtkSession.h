#pragma once

#include "engine/core/Result.h"
#include "engine/web/WebAccessPolicy.h"
#include "engine/web/WebHostWindow.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <webkit2/webkit2.h>

namespace engine {

// What the WebKitGTK views of one backend share: GTK itself (started once per process, on X11 so that
// views can stand over the app window), one web context whose cookies live in memory only (an ephemeral
// data manager: a session cookie never reaches a file), the app message scheme, the trust in the settings'
// CA file, and the documents the pages download.
class WebKitGtkSession {
public:
    // Fails when GTK finds no X11 display.
    static Result<std::shared_ptr<WebKitGtkSession>> create(WebSettings settings, WebHostWindow* host);
    WebKitGtkSession(const WebKitGtkSession&) = delete;
    WebKitGtkSession& operator=(const WebKitGtkSession&) = delete;
    ~WebKitGtkSession();

    [[nodiscard]] WebKitWebContext* context() const { return mContext; }
    [[nodiscard]] const WebAccessPolicy& policy() const { return mPolicy; }
    [[nodiscard]] const WebSettings& settings() const { return mSettings; }
    [[nodiscard]] WebHostGeometry hostGeometry() const;

    // A certificate that failed the system's checks for uri is trusted when it chains to the CA file and
    // names the host; it is then allowed for that host, once. False: the page load fails as it is.
    bool acceptCertificate(const std::string& uri, GTlsCertificate* certificate);

    // Runs work once the certificate of url's host is settled: a host whose certificate the system does
    // not trust but the CA file does is allowed before WebKit first connects to it (asked once per host,
    // without blocking; work waits for the answer). Other addresses run work at once.
    void afterHostChecked(const std::string& url, std::function<void()> work);

    // Clears the cookies of every view. Until WebKit reports them gone, work given to afterCookiesCleared
    // waits; otherwise it runs at once.
    void clearCookies();
    void afterCookiesCleared(std::function<void()> work);

private:
    WebKitGtkSession(WebSettings settings, WebHostWindow* host);
    static void onCookiesCleared(GObject* source, GAsyncResult* result, gpointer self);
    static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
    static void onProbeConnected(GObject* source, GAsyncResult* result, gpointer probe);
    bool trusted(const std::string& url, GTlsCertificate* certificate) const;
    static void onDownloadStarted(WebKitWebContext* context, WebKitDownload* download, gpointer self);

    WebSettings mSettings;
    WebAccessPolicy mPolicy;
    WebHostWindow* mHost;
    WebKitWebsiteDataManager* mData = nullptr;
    WebKitWebContext* mContext = nullptr;
    GTlsDatabase* mTrusted = nullptr;
    std::set<std::string> mAllowedHosts;
    // Hosts whose certificate was looked at, and the work waiting for hosts being looked at.
    std::set<std::string> mCheckedHosts;
    std::map<std::string, std::vector<std::function<void()>>> mAwaitingHosts;
    int mClearing = 0;
    std::vector<std::function<void()>> mAfterClearing;
    std::shared_ptr<bool> mLife = std::make_shared<bool>(true);
};

} // namespace engine
