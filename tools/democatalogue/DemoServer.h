#pragma once

#include "tools/democatalogue/Certificate.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
} // namespace httplib

namespace democatalogue {

struct ServerOptions {
    std::filesystem::path root;
    std::filesystem::path certificateFolder; // empty: <root>/tls
    std::string bindAddress = "127.0.0.1";
    int port = 8443; // 0 picks a free port
    // The address clients use; the feed's URLs are rewritten onto it. Empty: https://localhost:<port>.
    std::string publicUrl;
    // One line per request on standard output.
    bool logRequests = true;
};

// Serves a generated catalogue over HTTPS: the feed, the product pictures (with the 512-pixel variant on
// "?mode=max&width=512&height=512"), the model archives, and a connectivity ping. Only regular files below
// the picture and archive folders are served; the rest of the root (the key among it) is not.
class DemoServer {
public:
    static constexpr const char* FEED_PATH = "/api/satcom/products/v1";
    static constexpr const char* PING_PATH = "/ping";

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    struct Route {
        std::string method;
        std::string pattern; // a regular expression over the decoded path
        Handler handler;
    };

    explicit DemoServer(ServerOptions options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Loads the catalogue, makes or reuses the certificate and binds the port. False with a reason.
    bool open(std::string& error);
    // Serves until stop(); call after open(). stop() may come from another thread at any time, also before
    // run() has started; it returns when run() has ended or will not start serving.
    void run();
    void stop();

    [[nodiscard]] int port() const { return mPort; }
    [[nodiscard]] const std::string& publicUrl() const { return mPublicUrl; }
    [[nodiscard]] const Certificate& certificate() const { return mCertificate; }

private:
    // Every endpoint in one table; the partner portal's endpoints are added here.
    std::vector<Route> routes();
    void serveFeed(const httplib::Request& request, httplib::Response& response) const;
    void servePicture(const httplib::Request& request, httplib::Response& response) const;
    void serveArchive(const httplib::Request& request, httplib::Response& response) const;
    bool serveFile(const std::filesystem::path& folder, const std::string& relative, const std::string& type,
                   httplib::Response& response) const;

    ServerOptions mOptions;
    Certificate mCertificate;
    std::unique_ptr<httplib::SSLServer> mServer;
    std::string mFeed;
    std::string mPublicUrl;
    int mPort = 0;
    int mPictureSize = 1024;
    std::mutex mStateMutex;
    bool mRunning = false;
    bool mStopRequested = false;
};

// The file a request names below a folder, or empty when the name is not a plain relative path of that
// folder (empty or "." or ".." segments, backslashes, control characters) or leaves it through a link.
std::filesystem::path resolveBelow(const std::filesystem::path& folder, const std::string& relative);

} // namespace democatalogue
