/*
 * Turns the completion of an HttpClient request into a state that can be polled. start() drops the
 * previous request and shares a fresh State with the new completion, which fills it in during a
 * later poll of the client.
 */
#include "engine/net/SimpleRequest.h"

namespace engine {

void SimpleRequest::start(const std::string& url) {
    release();
    auto state = std::make_shared<State>();
    // The completion holds its own reference, so it can still run after release() or the
    // destructor; it then writes to a State that nobody reads.
    mState = state;
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 0.0f;
    // The ping only needs to know that an answer came; a small page is plenty.
    request.maxBytes = 1024U * 1024U;
    mHandle = mClient->get(std::move(request), [state](const HttpResponse& r) {
        state->done = true;
        state->statusCode = r.statusCode;
        if (r.outcome == HttpOutcome::Finished) {
            if (r.statusCode >= 400) {
                state->error =
                    std::to_string(r.statusCode) + (r.statusText.empty() ? "" : " " + r.statusText);
            }
        } else if (r.outcome == HttpOutcome::TimedOut) {
            state->error = "Request timeout";
        } else if (r.outcome == HttpOutcome::Aborted) {
            state->error = "Request aborted";
        } else {
            state->error = r.errorText.empty() ? std::string("Request failed") : r.errorText;
        }
    });
}

const std::string& SimpleRequest::error() const {
    static const std::string none;
    return mState ? mState->error : none;
}

void SimpleRequest::release() {
    if (mState && !mState->done) {
        mHandle.cancel();
    }
    mState.reset();
    mHandle = {};
}

} // namespace engine
