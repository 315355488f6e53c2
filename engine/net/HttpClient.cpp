// Sections: the transfer record; URL and address checks; curl callbacks (body with the size limit, kept or
// written to its file, headers with the status line, progress, the plain-http guard); request handles, the
// frame-loop hook and the libcurl of the requests; sending; polling (the transfers, then delivery);
// cancelling; standard reason phrases.

#include "engine/net/HttpClient.h"

#include "engine/core/Application.h"
#include "engine/net/CurlLibrary.h"
#include "engine/store/FileReplacement.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

// One request from get() until its completion has run. The curl callbacks fill it in, finish()
// settles its outcome, and poll() or abortAll() delivers it. A refused request has one too, but
// without an easy handle.
struct HttpClient::Transfer {
    std::uint64_t id = 0;
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    Completion onDone;
    HttpResponse response;
    // libcurl writes into this array through the easy handle, so it has to live as long as that
    // handle does.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The request's own maxBytes, or the client's maxDownloadBytes when that is 0.
    std::size_t limit = 0;
    // Counts the body of the current response only; each new status line sets it back to 0.
    std::uint64_t received = 0;
    std::unique_ptr<fs::FileReplacement> sink;
    // The reason the target file could not be opened, written or restarted. Once it is set, body()
    // writes nothing more to the sink.
    std::string sinkError;
    // This flag and the next record why a callback stopped the transfer. libcurl only reports a
    // general abort code for that, so transferData() reads the flags to name the reason.
    bool sizeExceeded = false;
    bool refusedPlainHttp = false;
    bool done = false;
    // The latest figures from libcurl. The reported pair below holds what onProgress was last
    // given, so that poll() can tell whether anything changed.
    std::uint64_t downloaded = 0;
    std::uint64_t total = 0;
    std::uint64_t reportedDownloaded = 0;
    std::uint64_t reportedTotal = 0;

    // The easy handle must have left the multi handle by now; finish() and the client's destructor
    // see to that.
    ~Transfer() {
        if (headerList != nullptr) {
            curl->slistFreeAll(headerList);
        }
        if (easy != nullptr) {
            curl->easyCleanup(easy);
        }
    }
};

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 would be where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Judges the host as written in the URL, without resolving it; prerequest() later checks the
// address really connected to. An IPv6 host comes in brackets, so "[::1]" is cut to "::1" before
// comparing.
bool isLoopbackHost(std::string host) {
    host = lower(std::move(host));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Judges the numeric address of a connection. "::ffff:127." is the form an IPv4 loopback address
// takes on an IPv6 socket. An unknown (null) address does not count as loopback.
bool isLoopbackAddress(const char* ip) {
    if (ip == nullptr) {
        return false;
    }
    std::string s(ip);
    return s == "::1" || s.rfind("127.", 0) == 0 || s.rfind("::ffff:127.", 0) == 0;
}

// Which URLs a request may start with: https anywhere, plain http only to loopback and only when allowed.
std::string refusalOf(const CurlLibrary& curl, const std::string& url, bool allowLocalHttp) {
    // An empty result means that the URL may be fetched; otherwise it is the error text for the
    // response. No flags are passed to urlSet, so libcurl guesses no scheme and "example.com/file"
    // is turned down as not absolute.
    CURLU* u = curl.url();
    std::string why;
    if (curl.urlSet(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not an absolute URL: " + url;
    } else {
        // libcurl allocates both strings, so they are copied into s and h and then given back
        // through its own free. They stay null if a part cannot be read.
        char* scheme = nullptr;
        char* host = nullptr;
        curl.urlGet(u, CURLUPART_SCHEME, &scheme, 0);
        curl.urlGet(u, CURLUPART_HOST, &host, 0);
        std::string s = scheme != nullptr ? lower(scheme) : "";
        std::string h = host != nullptr ? host : "";
        if (s == "http") {
            if (!allowLocalHttp || !isLoopbackHost(h)) {
                why = "plain http is refused (https only, except to a loopback test server when allowed): " +
                      url;
            }
        } else if (s != "https") {
            why = "only https URLs are fetched: " + url;
        }
        curl.free(scheme);
        curl.free(host);
    }
    curl.urlCleanup(u);
    return why;
}

} // namespace

// The curl callbacks need the private Transfer type, so they live in a struct with access to it.
struct HttpCallbacks {
    // Receives the body piece by piece. Returning anything other than n makes libcurl fail the
    // transfer, which is how the size limit and file errors stop a download.
    static std::size_t body(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpClient::Transfer*>(user);
        std::size_t n = size * count;
        // Checked before the piece is stored, so no more than the limit is ever kept. With a limit
        // of 1000 and 900 received, a piece of 100 bytes still fits and one of 101 ends the
        // transfer.
        if (t->received + n > t->limit) {
            t->sizeExceeded = true;
            return 0;
        }
        t->received += n;
        if (t->sink) {
            if (!t->sinkError.empty()) {
                return 0;
            }
            if (auto written = t->sink->write(std::string_view(data, n)); !written) {
                t->sinkError = written.error();
                return 0;
            }
            return n;
        }
        t->response.body.append(data, n);
        return n;
    }

    // libcurl passes one header line per call, with its line ending and without a terminating
    // null, hence the copy by length and the trimming.
    static std::size_t header(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpClient::Transfer*>(user);
        std::size_t n = size * count;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response of the chain (redirect, 100 Continue): only the last one counts.
            t->response.headers.clear();
            t->response.body.clear();
            t->response.statusText.clear();
            t->received = 0;
            // Whatever an earlier response of the chain wrote to the file must not end up in front
            // of the final body.
            if (t->sink) {
                if (auto restarted = t->sink->restart(); !restarted) {
                    t->sinkError = restarted.error();
                }
            }
            // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12: the code is read from 9 and
            // the phrase from 13. HTTP/2 sends no phrase, so the text stays empty and finish()
            // fills in the standard one.
            auto first = line.find(' ');
            if (first != std::string::npos) {
                auto second = line.find(' ', first + 1);
                t->response.statusCode = std::strtol(line.c_str() + first + 1, nullptr, 10);
                if (second != std::string::npos) {
                    t->response.statusText = line.substr(second + 1);
                }
            }
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            t->response.headers.emplace_back(line.substr(0, colon), value);
        }
        return n;
    }

    // Only stores the figures; poll() calls the listener later, outside libcurl. The total is 0
    // while the size is unknown. A non-zero return would abort the transfer.
    static int progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* t = static_cast<HttpClient::Transfer*>(user);
        t->downloaded = static_cast<std::uint64_t>(dlnow);
        t->total = static_cast<std::uint64_t>(dltotal);
        return 0;
    }

    // Runs once the connection for each request of a redirect chain is made: plain http must stay on
    // loopback, whatever the redirect said.
    static int prerequest(void* user, char* primaryIp, char*, int, int) {
        // refusalOf() saw only the first URL and only the host's name. Here the scheme is that of
        // the current hop and the address is the connected one, so a redirect, or a name that
        // resolves elsewhere, is caught before the request is sent.
        auto* t = static_cast<HttpClient::Transfer*>(user);
        char* scheme = nullptr;
        t->curl->easyGetinfo(t->easy, CURLINFO_SCHEME, &scheme);
        if (scheme != nullptr && lower(scheme) == "http" && !isLoopbackAddress(primaryIp)) {
            t->refusedPlainHttp = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }
};

bool HttpRequestHandle::pending() const {
    HttpClient* client = mClient.get();
    return client != nullptr && client->isPending(mId);
}

std::uint64_t HttpRequestHandle::received() const {
    HttpClient* client = mClient.get();
    return client != nullptr ? client->received(mId) : 0;
}

void HttpRequestHandle::cancel() const {
    if (HttpClient* client = mClient.get()) {
        client->cancel(mId);
    }
}

HttpClient::HttpClient() = default;

HttpClient::HttpClient(const CurlLibrary& curl) : mCurl(&curl) {}

// Registers poll() with the frame loop. The idle wait set here is part of mSettings, so a later
// configure() replaces it along with the rest.
HttpClient::HttpClient(Application& application) : HttpClient() {
    mApplication = &application;
    if (application.headless()) {
        mSettings.idleWaitSeconds = application.options().frameTime;
    }
    mSystem = application.addSystem(FrameStep::PlatformCallbacks, [this] { poll(); });
}

// The order matters: first the frame hook goes, since it captures this, then the easy handles
// leave the multi handle, then the transfers clean up their easy handles, and the multi handle
// goes last.
HttpClient::~HttpClient() {
    if (mApplication != nullptr) {
        mApplication->removeSystem(mSystem);
    }
    if (mMulti != nullptr) {
        for (auto& t : mTransfers) {
            mCurl->multiRemoveHandle(static_cast<CURLM*>(mMulti), t->easy);
        }
    }
    mTransfers.clear();
    mRefused.clear();
    if (mMulti != nullptr) {
        mCurl->multiCleanup(static_cast<CURLM*>(mMulti));
    }
}

// A library passed to the constructor is already in mCurl, so the system's one is not opened then.
const CurlLibrary& HttpClient::curl() {
    if (mCurl == nullptr) {
        mCurl = &CurlLibrary::system();
    }
    return *mCurl;
}

// Prepares a transfer and hands it to the multi handle, or files it under mRefused when it cannot
// go out. Either way the caller holds the handle before onDone can run.
HttpRequestHandle HttpClient::get(HttpRequest request, Completion onDone) {
    auto t = std::make_unique<Transfer>();
    t->id = mNextId++;
    t->onDone = std::move(onDone);
    // Read before the next statement moves the request away.
    t->limit = request.maxBytes > 0 ? request.maxBytes : mSettings.maxDownloadBytes;
    t->request = std::move(request);
    HttpRequestHandle handle(Weak<HttpClient>(this), t->id);

    if (!t->request.saveTo.empty()) {
        if (auto sink = fs::FileReplacement::begin(t->request.saveTo)) {
            t->sink = std::move(sink.value());
        } else {
            t->sinkError = sink.error();
        }
    }
    // loaded() is asked first because refusalOf() itself calls into libcurl. A refused URL takes
    // precedence over a file that could not be opened.
    const CurlLibrary& lib = curl();
    std::string why = lib.loaded() ? refusalOf(lib, t->request.url, mSettings.allowLocalHttp)
                                   : "libcurl could not be loaded (" + lib.error() + ")";
    if (why.empty() && !t->sinkError.empty()) {
        why = t->sinkError;
    }
    // Nothing is reported from here: the next poll() delivers the refusal like any other outcome.
    if (!why.empty()) {
        t->response.outcome = HttpOutcome::Error;
        t->response.errorText = why;
        t->done = true;
        mRefused.push_back(std::move(t));
        return handle;
    }

    if (mMulti == nullptr) {
        mMulti = lib.multiInit();
    }
    CURL* e = lib.easyInit();
    t->curl = &lib;
    t->easy = e;
    // The same list applies to the first URL and to redirects. It can only allow or forbid http as
    // a whole; keeping http on loopback is left to refusalOf() and prerequest().
    const char* protocols = mSettings.allowLocalHttp ? "http,https" : "https";
    lib.easySetopt(e, CURLOPT_URL, t->request.url.c_str());
    lib.easySetopt(e, CURLOPT_PROTOCOLS_STR, protocols);
    lib.easySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    lib.easySetopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(e, CURLOPT_MAXREDIRS, mSettings.maxRedirects);
    // Keeps the user name and password from following a redirect to another host.
    lib.easySetopt(e, CURLOPT_UNRESTRICTED_AUTH, 0L);
    lib.easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name in the URL.
    lib.easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!mSettings.caFile.empty()) {
        // CAINFO replaces the default bundle; the hashed system folder keeps the system's authorities.
        lib.easySetopt(e, CURLOPT_CAINFO, mSettings.caFile.c_str());
        lib.easySetopt(e, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    // Local servers are contacted directly even where a proxy is configured. Through a proxy,
    // prerequest() would be given the proxy's address instead of the loopback one.
    lib.easySetopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
    lib.easySetopt(e, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(e, CURLOPT_ACCEPT_ENCODING, "");
    lib.easySetopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    lib.easySetopt(e, CURLOPT_WRITEFUNCTION, &HttpCallbacks::body);
    // The callbacks get the raw Transfer pointer. It stays valid when the unique_ptr moves into
    // mTransfers, because the object itself does not move.
    lib.easySetopt(e, CURLOPT_WRITEDATA, t.get());
    lib.easySetopt(e, CURLOPT_HEADERFUNCTION, &HttpCallbacks::header);
    lib.easySetopt(e, CURLOPT_HEADERDATA, t.get());
    lib.easySetopt(e, CURLOPT_XFERINFOFUNCTION, &HttpCallbacks::progress);
    lib.easySetopt(e, CURLOPT_XFERINFODATA, t.get());
    // Progress is off in libcurl by default, and the callback above would not be called without
    // this.
    lib.easySetopt(e, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(e, CURLOPT_PREREQFUNCTION, &HttpCallbacks::prerequest);
    lib.easySetopt(e, CURLOPT_PREREQDATA, t.get());
    // Lets libcurl give up early when the server announces a size above the limit; body() catches
    // downloads whose size was not announced.
    lib.easySetopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    // libcurl takes milliseconds, so 1.5 seconds become 1500. With 0 no time-out is set at all.
    if (t->request.timeoutSeconds > 0.0f) {
        lib.easySetopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->request.timeoutSeconds * 1000.0f));
    }
    if (t->request.credentials) {
        lib.easySetopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        lib.easySetopt(e, CURLOPT_USERNAME, t->request.credentials->user.c_str());
        lib.easySetopt(e, CURLOPT_PASSWORD, t->request.credentials->password.c_str());
    }
    // Nothing may answer from a cache on the way.
    t->headerList = lib.slistAppend(t->headerList, "Cache-Control: no-cache");
    t->headerList = lib.slistAppend(t->headerList, "Pragma: no-cache");
    // slistAppend copies the text, so the temporary string is enough. The list itself must outlive
    // the transfer, which is why the Transfer owns it.
    for (const auto& [name, value] : t->request.headers) {
        t->headerList = lib.slistAppend(t->headerList, (name + ": " + value).c_str());
    }
    lib.easySetopt(e, CURLOPT_HTTPHEADER, t->headerList);
    // Lets transferData() get from a finished easy handle back to its Transfer.
    lib.easySetopt(e, CURLOPT_PRIVATE, t.get());

    // This only queues the request; the transfer moves on in the multiPerform of later polls.
    lib.multiAddHandle(static_cast<CURLM*>(mMulti), e);
    mTransfers.push_back(std::move(t));
    return handle;
}

// Settles a transfer that was sent: its file, its response and its place in the multi handle. It
// does not call onDone and leaves mTransfers as it is, so callers may use it while looping over
// that list. It must run once per transfer, hence the checks of done before it.
void HttpClient::finish(Transfer& t, HttpOutcome outcome, std::string errorText) {
    if (t.sink) {
        // A complete 404 is Finished too, but its error page must not replace the target file.
        const bool keep =
            outcome == HttpOutcome::Finished && t.response.statusCode >= 200 && t.response.statusCode <= 299;
        if (keep) {
            // A file that cannot be put in place turns a finished download into an Error. The
            // status stays, so failureText() reads "OK - " and the reason.
            if (auto committed = t.sink->commit(); !committed) {
                outcome = HttpOutcome::Error;
                errorText = committed.error();
            }
        } else {
            t.sink->abandon();
        }
    }
    t.done = true;
    // Comes before the standard phrase is filled in below; a 302 that led nowhere would otherwise
    // be given "Found" as its status text.
    if (outcome == HttpOutcome::Error && t.response.statusCode >= 300 && t.response.statusCode < 400) {
        // A redirect that could not be followed: no response arrived, only the way to one.
        t.response.statusCode = 0;
        t.response.statusText.clear();
        t.response.headers.clear();
    }
    t.response.outcome = outcome;
    t.response.errorText = std::move(errorText);
    if (t.response.statusText.empty() && t.response.statusCode > 0) {
        t.response.statusText = standardReasonPhrase(t.response.statusCode);
    }
    // The easy handle itself lives on until the Transfer is destroyed.
    if (t.easy != nullptr) {
        t.curl->multiRemoveHandle(static_cast<CURLM*>(mMulti), t.easy);
    }
}

void HttpClient::transferData() {
    auto* multi = static_cast<CURLM*>(mMulti);
    // Waits until there is network activity or the time is up; 0.02 seconds become 20 ms. With
    // nothing in flight there is no wait.
    if (!mTransfers.empty() && mSettings.idleWaitSeconds > 0.0) {
        int ready = 0;
        mCurl->multiPoll(multi, nullptr, 0, static_cast<int>(mSettings.idleWaitSeconds * 1000.0), &ready);
    }
    int running = 0;
    // Does the work that is possible without blocking. The body, header, progress and prerequest
    // callbacks run inside this call, on the thread that polls.
    mCurl->multiPerform(multi, &running);

    int left = 0;
    while (CURLMsg* msg = mCurl->multiInfoRead(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* t = nullptr;
        mCurl->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t == nullptr || t->done) {
            continue;
        }
        // finish() removes the easy handle, after which msg is no longer valid, so nothing reads
        // msg after it.
        CURLcode code = msg->data.result;
        if (code == CURLE_OK) {
            long status = 0;
            mCurl->easyGetinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            t->response.statusCode = status;
            finish(*t, HttpOutcome::Finished, "");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            // The reasons noted by the callbacks are tested before the general case at the end. A
            // download over the limit, for instance, may end with a plain write error, which would
            // tell the user nothing useful.
            finish(*t, HttpOutcome::TimedOut, "");
        } else if (t->sizeExceeded || code == CURLE_FILESIZE_EXCEEDED) {
            finish(*t, HttpOutcome::Error,
                   "the download is larger than the limit of " + std::to_string(t->limit) + " bytes");
        } else if (!t->sinkError.empty()) {
            finish(*t, HttpOutcome::Error, t->sinkError);
        } else if (t->refusedPlainHttp) {
            char* url = nullptr;
            mCurl->easyGetinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
            finish(*t, HttpOutcome::Error,
                   std::string("plain http is refused (https only, except to a loopback test server): ") +
                       (url != nullptr ? url : ""));
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL && t->response.statusCode >= 300 &&
                   t->response.statusCode < 400) {
            // The first URL passed refusalOf(), so a refused protocol together with a 3xx status
            // comes from a redirect. The text is built here because finish() clears the headers of
            // such a response.
            std::string location = "another address";
            for (const auto& [name, value] : t->response.headers) {
                if (lower(name) == "location") {
                    location = value;
                }
            }
            finish(*t, HttpOutcome::Error,
                   "the server redirected to " + location + ", which is refused: https only");
        } else {
            // libcurl does not fill the buffer for every error; its general text for the code
            // stands in then.
            std::string text = t->errorBuffer[0] != '\0' ? t->errorBuffer : mCurl->easyStrerror(code);
            finish(*t, HttpOutcome::Error, text);
        }
    }
}

// Moves the transfers on, reports progress and then delivers what has ended, refused requests
// ahead of sent ones.
void HttpClient::poll() {
    // Nothing has gone out yet (every launch that stays offline): libcurl need not even be loaded.
    if (mMulti != nullptr) {
        transferData();
    }

    // Progress first, so that a listener sees the last progress before the outcome.
    for (auto& t : mTransfers) {
        // Nothing is reported while the total is unknown or when neither figure has changed since
        // the last call.
        if (t->request.onProgress && t->total > 0 &&
            (t->downloaded != t->reportedDownloaded || t->total != t->reportedTotal)) {
            t->reportedDownloaded = t->downloaded;
            t->reportedTotal = t->total;
            t->request.onProgress(t->downloaded, t->total);
        }
    }

    // Ended transfers leave the lists before any completion runs, so a completion can call get()
    // or cancel() without disturbing a loop over them.
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto& t : mRefused) {
        done.push_back(std::move(t));
    }
    mRefused.clear();
    for (auto it = mTransfers.begin(); it != mTransfers.end();) {
        if ((*it)->done) {
            done.push_back(std::move(*it));
            it = mTransfers.erase(it);
        } else {
            ++it;
        }
    }
    deliver(done);
}

void HttpClient::deliver(std::vector<std::unique_ptr<Transfer>>& done) {
    // Completions may send new requests; they join the lists, not this batch.
    for (auto& t : done) {
        if (t->onDone) {
            // The response is destroyed with the batch soon after this call, so a listener has to
            // copy what it wants to keep.
            t->onDone(t->response);
        }
    }
}

// Transfers that had already ended keep their outcome, and refused ones stay an Error. Both lists
// are emptied before delivery, so a request sent by a completion is kept and not aborted.
void HttpClient::abortAll() {
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto& t : mTransfers) {
        if (!t->done) {
            finish(*t, HttpOutcome::Aborted, "");
        }
        done.push_back(std::move(t));
    }
    mTransfers.clear();
    for (auto& t : mRefused) {
        done.push_back(std::move(t));
    }
    mRefused.clear();
    deliver(done);
}

// Includes requests that have ended but wait for the next poll() to deliver them.
std::size_t HttpClient::pendingCount() const {
    return mTransfers.size() + mRefused.size();
}

// Stays true after a request has ended until it is taken out for delivery; inside its own
// completion it is already false.
bool HttpClient::isPending(std::uint64_t id) const {
    auto match = [id](const auto& t) { return t->id == id; };
    return std::any_of(mTransfers.begin(), mTransfers.end(), match) ||
           std::any_of(mRefused.begin(), mRefused.end(), match);
}

// Counts bytes written to a file as well as those kept in memory. Refused, delivered and unknown
// ids give 0.
std::uint64_t HttpClient::received(std::uint64_t id) const {
    for (const auto& t : mTransfers) {
        if (t->id == id) {
            return t->received;
        }
    }
    return 0;
}

// The transfer stays in the list, marked done, until the next poll() delivers it. A request that
// was refused or has already ended keeps its outcome.
void HttpClient::cancel(std::uint64_t id) {
    for (auto& t : mTransfers) {
        if (t->id == id && !t->done) {
            finish(*t, HttpOutcome::Aborted, "");
        }
    }
}

// finish() uses this when the response brought no phrase of its own. Codes that are not listed,
// such as 418, give an empty string.
std::string standardReasonPhrase(long statusCode) {
    switch (statusCode) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "";
    }
}

} // namespace engine
