#pragma once

// An HTTPS server inside the test process whose answers a test scripts per path: any status code with any
// reason phrase, headers, bodies of any size, delays, connections held open or dropped. Its certificate (for
// "localhost" and 127.0.0.1) is made when the server starts; clients trust it through caFile().
//
// It speaks just enough HTTP/1.1 for a GET client, one request per connection, so that a test can send what
// an off-the-shelf server would never send (a made-up reason phrase, a connection cut mid-body).

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

struct TestRequest {
    std::string method;
    std::string target; // path and query, as sent
    std::string path;   // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    [[nodiscard]] std::string header(const std::string& name) const; // case-insensitive; "" when absent
};

struct TestReply {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Real seconds to wait before answering (a time-out test waits longer than its client does).
    double delaySeconds = 0.0;
    // Never answer; the connection stays open until the server stops.
    bool hold = false;
    // Send the status line, the headers and half of the body, then cut the connection.
    bool dropMidBody = false;
    // Close the connection without answering.
    bool dropAtOnce = false;
};

class TestHttpsServer {
public:
    using Handler = std::function<TestReply(const TestRequest&)>;

    TestHttpsServer();
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    // Paths without a route answer 404 Not Found.
    void route(const std::string& path, TestReply reply);
    void route(const std::string& path, Handler handler);

    [[nodiscard]] int port() const { return mPort; }
    // "https://localhost:PORT" + path.
    [[nodiscard]] std::string url(const std::string& pathAndQuery) const;
    // PEM file of the server's certificate.
    [[nodiscard]] const std::string& caFile() const { return mCaFile; }

    [[nodiscard]] std::vector<TestRequest> requests() const;
    [[nodiscard]] int hits(const std::string& path) const;

    void stop();

private:
    void acceptLoop();
    void serve(int socket);
    // Sleeps up to seconds; false when the server stopped meanwhile.
    bool wait(double seconds) const;

    void* mContext = nullptr; // SSL_CTX
    int mListen = -1;
    int mPort = 0;
    std::string mCaFile;
    std::atomic<bool> mStopping{false};
    std::thread mAcceptor;
    mutable std::mutex mMutex;
    std::vector<std::thread> mWorkers;
    std::map<std::string, Handler> mRoutes;
    std::vector<TestRequest> mRequests;
};

// A 200 answer with the body; the caller sets any other field.
inline TestReply answer(std::string body) {
    TestReply r;
    r.body = std::move(body);
    return r;
}

} // namespace test
