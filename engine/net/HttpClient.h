#pragma once

// HTTP(S) GET requests on libcurl's multi interface, polled once per frame (step 8 of the frame loop) so that
// every outcome and progress report is delivered on the main thread, never inside the call that sent the
// request.
//
// Safety rules that hold for every request: TLS certificates and host names are verified (against the
// system's authorities plus an optional CA file); only https is spoken, on redirects too, unless plain http
// to a loopback address is allowed by the settings; at most five redirects; Basic credentials are never sent
// to another host than the one asked for; downloads stop at a size limit.

#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Application;
class CurlLibrary;

enum class HttpOutcome {
    Finished, // a complete response arrived, with any status code
    Error,    // transport failure: resolving, connecting, TLS, reset, redirects, size limit, refused URL
    TimedOut, // the time-out elapsed first
    Aborted,  // cancelled by the app, or at shutdown
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::Aborted;
    long statusCode = 0;
    // The reason phrase the server sent, or the standard phrase for the code when the protocol has none.
    std::string statusText;
    // Empty when the request saved it to a file (saveTo).
    std::string body;
    HttpHeaders headers;
    // Why a request did not finish (Error); empty otherwise.
    std::string errorText;

    [[nodiscard]] bool finished() const { return outcome == HttpOutcome::Finished; }
    // What a user is told about an Error: the status text of the response that was cut short, if one
    // began, and the transport's reason ("OK - transfer closed", "SSL certificate problem: ...").
    [[nodiscard]] std::string failureText() const {
        if (errorText.empty() || statusText.empty()) {
            return statusText.empty() ? errorText : statusText;
        }
        return statusText + " - " + errorText;
    }
    [[nodiscard]] bool success() const { return finished() && statusCode >= 200 && statusCode <= 299; }
    [[nodiscard]] const std::string& text() const { return body; }
};

struct HttpCredentials {
    std::string user;
    std::string password;
};

struct HttpRequest {
    std::string url;
    // Seconds from sending to completion; 0 waits for ever.
    float timeoutSeconds = 30.0f;
    std::optional<HttpCredentials> credentials;
    HttpHeaders headers;
    // (downloaded bytes, total bytes); at most once per frame, and only when the total is known.
    std::function<void(std::uint64_t, std::uint64_t)> onProgress;
    // 0: the client's limit. Applied while the body arrives.
    std::size_t maxBytes = 0;
    // When set, the body is written to this file as it arrives instead of kept in the response: it
    // replaces the file (atomically) once a response with a 2xx status has finished, and leaves nothing
    // there otherwise. The response's body stays empty.
    std::filesystem::path saveTo;
};

struct HttpSettings {
    // Trusted in addition to the system's authorities (a test or demo server's own certificate).
    std::string caFile;
    // Plain http, but only to loopback addresses (local test servers).
    bool allowLocalHttp = false;
    long maxRedirects = 5;
    std::size_t maxDownloadBytes = 1024U * 1024U * 1024U;
    // Real seconds that a poll may wait for network activity while requests are in flight. Headless runs
    // advance a simulated clock as fast as they can; without this wait a frame-counted time-out would
    // expire before a local server could even answer.
    double idleWaitSeconds = 0.0;
};

class HttpClient;
struct HttpCallbacks;

// Refers to one request. Copies refer to the same request; dropping them does not cancel it. A handle that
// outlives its client does nothing.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    [[nodiscard]] bool pending() const;
    // Ends the request with the outcome Aborted, delivered at the next poll.
    void cancel() const;
    // Body bytes received so far (0 once the request has ended); what tells a stalled download.
    [[nodiscard]] std::uint64_t received() const;
    [[nodiscard]] std::uint64_t id() const { return mId; }

private:
    friend class HttpClient;
    HttpRequestHandle(Weak<HttpClient> client, std::uint64_t id) : mClient(client), mId(id) {}
    Weak<HttpClient> mClient;
    std::uint64_t mId = 0;
};

// An application's HTTP client (app.http()). Made with its application, it polls itself in the
// platform-callback step, and headless applications also get the idle wait of one frame time; made
// without one (tests), whoever holds it calls poll().
//
// The system's libcurl is opened by the first request (CurlLibrary), not by the client: a run that sends
// none never loads it. Where it cannot be loaded, every request fails (Error) and says why.
class HttpClient : public Object {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    HttpClient();
    explicit HttpClient(Application& application);
    // A client on this libcurl instead of the system's one, which must outlive it.
    explicit HttpClient(const CurlLibrary& curl);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient() override;

    void configure(HttpSettings settings) { mSettings = std::move(settings); }
    [[nodiscard]] const HttpSettings& settings() const { return mSettings; }

    // Sends a GET. The outcome comes through onDone during a later poll(), exactly once.
    HttpRequestHandle get(HttpRequest request, Completion onDone);
    // Delivers finished requests and progress; called once per frame.
    void poll();
    // Every request still in flight ends as Aborted, delivered now.
    void abortAll();

    [[nodiscard]] std::size_t pendingCount() const;
    [[nodiscard]] bool isPending(std::uint64_t id) const;
    [[nodiscard]] std::uint64_t received(std::uint64_t id) const;
    void cancel(std::uint64_t id);

private:
    friend struct HttpCallbacks;
    struct Transfer;

    // The libcurl of the requests, opened by the first call.
    const CurlLibrary& curl();
    // Moves the requests in flight on and finishes those that ended.
    void transferData();
    void finish(Transfer& transfer, HttpOutcome outcome, std::string errorText);
    void deliver(std::vector<std::unique_ptr<Transfer>>& done);

    HttpSettings mSettings;
    const CurlLibrary* mCurl = nullptr;
    // Made by the first request that goes out.
    void* mMulti = nullptr;
    std::vector<std::unique_ptr<Transfer>> mTransfers;
    std::vector<std::unique_ptr<Transfer>> mRefused;
    std::uint64_t mNextId = 1;
    Application* mApplication = nullptr;
    int mSystem = 0;
};

// The standard reason phrase for a status code ("Not Found" for 404), empty for unknown codes.
[[nodiscard]] std::string standardReasonPhrase(long statusCode);

} // namespace engine
