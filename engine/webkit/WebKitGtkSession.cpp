// Sections: starting GTK and the web context; the host window; certificates; cookies; the app message
// scheme; downloaded documents.

#include "engine/webkit/WebKitGtkSession.h"

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

#include <filesystem>

namespace engine {

namespace {

// A GLib callback can outlive the session that started it; it carries this instead of a bare pointer.
struct SessionRef {
    WebKitGtkSession* session;
    std::weak_ptr<bool> life;
    [[nodiscard]] WebKitGtkSession* get() const { return life.expired() ? nullptr : session; }
};

} // namespace

Result<std::shared_ptr<WebKitGtkSession>> WebKitGtkSession::create(WebSettings settings,
                                                                   WebHostWindow* host) {
    // Views stand over the app window at positions of the screen, which only X11 lets a client choose;
    // SDL's windows are X11 windows too (also under XWayland).
    static bool started = [] {
        gdk_set_allowed_backends("x11");
        return gtk_init_check(nullptr, nullptr) == TRUE;
    }();
    if (!started) {
        return Result<std::shared_ptr<WebKitGtkSession>>::failure(
            "The web view needs an X11 display, and GTK could not open one (is DISPLAY set?)");
    }
    return std::shared_ptr<WebKitGtkSession>(new WebKitGtkSession(std::move(settings), host));
}

WebKitGtkSession::WebKitGtkSession(WebSettings settings, WebHostWindow* host)
    : mSettings(std::move(settings)), mPolicy(mSettings), mHost(host) {
    mData = webkit_website_data_manager_new_ephemeral();
    mContext = webkit_web_context_new_with_website_data_manager(mData);
    // The pages come from the network; their processes run in WebKit's sandbox (bubblewrap).
    webkit_web_context_set_sandbox_enabled(mContext, TRUE);
    webkit_web_context_set_cache_model(mContext, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    webkit_website_data_manager_set_tls_errors_policy(mData, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    if (!mSettings.messageScheme.empty()) {
        webkit_web_context_register_uri_scheme(mContext, mSettings.messageScheme.c_str(), &onSchemeRequest,
                                               nullptr, nullptr);
    }
    g_signal_connect(mContext, "download-started", G_CALLBACK(&onDownloadStarted), this);
    if (!mSettings.caFile.empty()) {
        GError* error = nullptr;
        mTrusted = g_tls_file_database_new(mSettings.caFile.c_str(), &error);
        if (mTrusted == nullptr) {
            Log::warning("Web view: the CA file " + mSettings.caFile + " cannot be read (" +
                         (error != nullptr ? error->message : "unknown error") + "); only the system's " +
                         "certificate authorities are trusted");
            g_clear_error(&error);
        }
    }
}

WebKitGtkSession::~WebKitGtkSession() {
    *mLife = false;
    g_signal_handlers_disconnect_by_data(mContext, this);
    g_clear_object(&mTrusted);
    g_clear_object(&mContext);
    g_clear_object(&mData);
}

// --- The host window -------------------------------------------------------------------------------------

WebHostGeometry WebKitGtkSession::hostGeometry() const {
    if (mHost != nullptr) {
        return mHost->geometry();
    }
    // Without an app window the screen itself is the host.
    WebHostGeometry g;
    g.width = g.pixelWidth = SystemInfo::screenWidth();
    g.height = g.pixelHeight = SystemInfo::screenHeight();
    return g;
}

// --- Certificates ----------------------------------------------------------------------------------------

bool WebKitGtkSession::trusted(const std::string& url, GTlsCertificate* certificate) const {
    if (mTrusted == nullptr || certificate == nullptr) {
        return false;
    }
    GError* error = nullptr;
    GSocketConnectable* identity = g_network_address_parse_uri(url.c_str(), 443, &error);
    if (identity == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GTlsCertificateFlags problems =
        g_tls_database_verify_chain(mTrusted, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER,
                                    identity, nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
    g_object_unref(identity);
    bool ok = error == nullptr && problems == 0;
    g_clear_error(&error);
    return ok;
}

namespace {

// Certificates matter for https only.
std::string httpsHostOf(const std::string& url) {
    auto origin = WebAccessPolicy::originOf(url);
    return origin && origin->starts_with("https://") ? WebAccessPolicy::hostOf(url) : std::string();
}

} // namespace

bool WebKitGtkSession::acceptCertificate(const std::string& uri, GTlsCertificate* certificate) {
    std::string host = httpsHostOf(uri);
    if (host.empty() || !trusted(uri, certificate)) {
        return false;
    }
    // Once allowed, a second failure for the same host is a different problem; reloading would loop.
    if (!mAllowedHosts.insert(host).second) {
        return false;
    }
    webkit_web_context_allow_tls_certificate_for_host(mContext, certificate, host.c_str());
    return true;
}

namespace {

// One look at a host's certificate: a TLS connection that is closed as soon as the handshake is over.
struct Probe {
    SessionRef session;
    std::string url;
    std::string host;
    GTlsCertificate* certificate = nullptr; // the server's, when the system did not trust it
};

gboolean onProbeCertificate(GTlsConnection*, GTlsCertificate* certificate, GTlsCertificateFlags,
                            gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    g_set_object(&probe->certificate, certificate);
    return TRUE; // judged against the CA file once the handshake is over; nothing is sent on it
}

void onProbeEvent(GSocketClient*, GSocketClientEvent event, GSocketConnectable*, GIOStream* connection,
                  gpointer data) {
    if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING && G_IS_TLS_CONNECTION(connection)) {
        g_signal_connect(connection, "accept-certificate", G_CALLBACK(&onProbeCertificate), data);
    }
}

} // namespace

void WebKitGtkSession::afterHostChecked(const std::string& url, std::function<void()> work) {
    std::string host = httpsHostOf(url);
    if (mTrusted == nullptr || host.empty() || mCheckedHosts.count(host) > 0) {
        work();
        return;
    }
    auto& waiting = mAwaitingHosts[host];
    waiting.push_back(std::move(work));
    if (waiting.size() > 1) {
        return; // already being looked at
    }
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_tls(client, TRUE);
    g_socket_client_set_timeout(client, 15);
    auto* probe = new Probe{SessionRef{this, mLife}, url, host};
    g_signal_connect(client, "event", G_CALLBACK(&onProbeEvent), probe);
    g_socket_client_connect_to_uri_async(client, url.c_str(), 443, nullptr, &onProbeConnected, probe);
    g_object_unref(client);
}

void WebKitGtkSession::onProbeConnected(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
    GError* error = nullptr;
    GSocketConnection* connection =
        g_socket_client_connect_to_uri_finish(G_SOCKET_CLIENT(source), result, &error);
    g_clear_error(&error); // an unreachable host is WebKit's to report, as a page error
    if (connection != nullptr) {
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        g_object_unref(connection);
    }
    WebKitGtkSession* self = probe->session.get();
    if (self != nullptr) {
        if (probe->certificate != nullptr && self->trusted(probe->url, probe->certificate) &&
            self->mAllowedHosts.insert(probe->host).second) {
            webkit_web_context_allow_tls_certificate_for_host(self->mContext, probe->certificate,
                                                              probe->host.c_str());
        }
        self->mCheckedHosts.insert(probe->host);
        auto work = std::move(self->mAwaitingHosts[probe->host]);
        self->mAwaitingHosts.erase(probe->host);
        for (auto& w : work) {
            w();
        }
    }
    g_clear_object(&probe->certificate);
}

// --- Cookies ---------------------------------------------------------------------------------------------

void WebKitGtkSession::clearCookies() {
    ++mClearing;
    webkit_website_data_manager_clear(mData, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, &onCookiesCleared,
                                      new SessionRef{this, mLife});
}

void WebKitGtkSession::onCookiesCleared(GObject* source, GAsyncResult* result, gpointer data) {
    auto* ref = static_cast<SessionRef*>(data);
    WebKitGtkSession* self = ref->get();
    delete ref;
    GError* error = nullptr;
    if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
        Log::warning(std::string("Web view: the cookies could not be cleared: ") + error->message);
        g_clear_error(&error);
    }
    if (self == nullptr || --self->mClearing > 0) {
        return;
    }
    auto work = std::move(self->mAfterClearing);
    self->mAfterClearing.clear();
    for (auto& w : work) {
        w();
    }
}

void WebKitGtkSession::afterCookiesCleared(std::function<void()> work) {
    if (mClearing > 0) {
        mAfterClearing.push_back(std::move(work));
    } else {
        work();
    }
}

// --- The app message scheme ------------------------------------------------------------------------------

void WebKitGtkSession::onSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
    // Navigations to the scheme are messages, taken in the views' navigation policy before anything is
    // loaded. What still arrives here is a resource a page embeds (an image, a fetch): nothing to load.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED,
                                        "The app message scheme answers navigations only");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// --- Downloaded documents --------------------------------------------------------------------------------

namespace {

// The user's download folder, and a file name there that is new: the server's name cut to a plain name.
std::string downloadPath(const char* suggested) {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::filesystem::path dir = folder != nullptr ? folder : g_get_home_dir();
    std::string name = suggested != nullptr ? std::filesystem::path(suggested).filename().string() : "";
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/") != std::string::npos) {
        name = "download";
    }
    std::filesystem::path stem = std::filesystem::path(name).stem();
    std::string extension = std::filesystem::path(name).extension().string();
    std::filesystem::path path = dir / name;
    for (int i = 1; std::filesystem::exists(path); ++i) {
        path = dir / (stem.string() + " (" + std::to_string(i) + ")" + extension);
    }
    return path.string();
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
    std::string path = downloadPath(suggested);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri != nullptr) {
        webkit_download_set_destination(download, uri);
        g_free(uri);
    }
    return TRUE;
}

constexpr const char* FAILED = "engine-web-download-failed";

// Documents a page may offer that the engine cannot show. Nothing else is opened: the desktop's handler
// for a downloaded launcher or script would run it.
bool isDocument(const std::string& path) {
    static const std::set<std::string> DOCUMENTS = {".pdf",  ".doc", ".docx", ".ppt", ".pptx",
                                                    ".ppsx", ".xls", ".xlsx", ".odt", ".odp",
                                                    ".ods",  ".rtf", ".txt"};
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) {
        c = static_cast<char>(g_ascii_tolower(c));
    }
    return DOCUMENTS.count(extension) > 0;
}

void onDownloadFinished(WebKitDownload* download, gpointer data) {
    const gchar* destination = webkit_download_get_destination(download);
    if (destination == nullptr || g_object_get_data(G_OBJECT(download), FAILED) != nullptr) {
        return;
    }
    gchar* path = g_filename_from_uri(destination, nullptr, nullptr);
    Log::info(std::string("Web view: saved ") + (path != nullptr ? path : destination));
    g_free(path);
    auto* ref = static_cast<SessionRef*>(data);
    WebKitGtkSession* session = ref->get();
    if (session == nullptr || session->settings().downloadedDocuments != DownloadedDocuments::SaveAndOpen ||
        !isDocument(destination)) {
        return;
    }
    // A document the page offered (a .docx the engine cannot show) opens in the desktop's own viewer.
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(destination, nullptr, &error)) {
        Log::warning(std::string("Web view: no application opens ") + destination + " (" + error->message +
                     ")");
        g_clear_error(&error);
    }
}

void onDownloadFailed(WebKitDownload* download, GError* error, gpointer) {
    g_object_set_data(G_OBJECT(download), FAILED, GINT_TO_POINTER(1));
    WebKitURIRequest* request = webkit_download_get_request(download);
    Log::warning(std::string("Web view: the download of ") +
                 (request != nullptr ? webkit_uri_request_get_uri(request) : "a document") + " failed (" +
                 (error != nullptr ? error->message : "unknown error") + ")");
}

} // namespace

void WebKitGtkSession::onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    auto* session = static_cast<WebKitGtkSession*>(self);
    g_signal_connect(download, "decide-destination", G_CALLBACK(&onDecideDestination), nullptr);
    // The download can outlive the session.
    g_signal_connect_data(
        download, "finished", G_CALLBACK(&onDownloadFinished), new SessionRef{session, session->mLife},
        [](gpointer p, GClosure*) { delete static_cast<SessionRef*>(p); }, GConnectFlags(0));
    g_signal_connect(download, "failed", G_CALLBACK(&onDownloadFailed), nullptr);
}

} // namespace engine
