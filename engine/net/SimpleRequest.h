#pragma once

#include "engine/net/HttpClient.h"

#include <memory>
#include <string>

namespace engine {

// A GET whose state is polled (the connectivity ping): start it, look at done() each frame, release it.
// It has no time-out of its own; the caller counts its own.
class SimpleRequest {
public:
    explicit SimpleRequest(HttpClient& client) : mClient(&client) {}
    SimpleRequest(const SimpleRequest&) = delete;
    SimpleRequest& operator=(const SimpleRequest&) = delete;
    ~SimpleRequest() { release(); }

    void start(const std::string& url);
    [[nodiscard]] bool done() const { return mState && mState->done; }
    // Non-empty after a transport failure ("Couldn't connect to server"), or after a response with a status
    // of 400 or above, as its status line ("404 Not Found").
    [[nodiscard]] const std::string& error() const;
    [[nodiscard]] long statusCode() const { return mState ? mState->statusCode : 0; }
    // Aborts the request if it still runs.
    void release();

private:
    struct State {
        bool done = false;
        long statusCode = 0;
        std::string error;
    };
    HttpClient* mClient;
    std::shared_ptr<State> mState;
    HttpRequestHandle mHandle;
};

} // namespace engine
