// Sections: the certificate; set-up and routes; the accept loop; one connection (handshake, request head,
// the scripted reply).

#include "tests/support/TestHttpsServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace test {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A self-signed certificate for localhost and 127.0.0.1, valid from yesterday to tomorrow.
std::pair<X509*, EVP_PKEY*> makeCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(cert), -86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(cert, NID_subject_key_identifier, "hash");
    X509_sign(cert, key, EVP_sha256());
    return {cert, key};
}

bool sendAll(SSL* ssl, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        int n = SSL_write(ssl, data.data() + sent,
                          static_cast<int>(std::min<std::size_t>(data.size() - sent, 1 << 20)));
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string TestRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (lower(k) == lower(name)) {
            return v;
        }
    }
    return {};
}

TestHttpsServer::TestHttpsServer() {
    // A client that hangs up mid-answer must end that answer, not the test program.
    std::signal(SIGPIPE, SIG_IGN);
    auto [cert, key] = makeCertificate();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    mContext = ctx;

    static std::atomic<int> serial{0};
    auto file = std::filesystem::temp_directory_path() /
                ("showcase-test-ca-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".pem");
    mCaFile = file.string();
    if (FILE* f = std::fopen(mCaFile.c_str(), "w")) {
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
    X509_free(cert);
    EVP_PKEY_free(key);

    mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(mListen, 64) != 0) {
        throw std::runtime_error("TestHttpsServer: cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
    mPort = ntohs(addr.sin_port);
    mAcceptor = std::thread([this] { acceptLoop(); });
}

TestHttpsServer::~TestHttpsServer() {
    stop();
    SSL_CTX_free(static_cast<SSL_CTX*>(mContext));
    std::filesystem::remove(mCaFile);
}

void TestHttpsServer::route(const std::string& path, TestReply reply) {
    route(path, [reply](const TestRequest&) { return reply; });
}

void TestHttpsServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mMutex);
    mRoutes[path] = std::move(handler);
}

std::string TestHttpsServer::url(const std::string& pathAndQuery) const {
    return "https://localhost:" + std::to_string(mPort) + pathAndQuery;
}

std::vector<TestRequest> TestHttpsServer::requests() const {
    std::lock_guard lock(mMutex);
    return mRequests;
}

int TestHttpsServer::hits(const std::string& path) const {
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count_if(mRequests.begin(), mRequests.end(),
                                          [&](const TestRequest& r) { return r.path == path; }));
}

void TestHttpsServer::stop() {
    if (mStopping.exchange(true)) {
        return;
    }
    if (mAcceptor.joinable()) {
        mAcceptor.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mMutex);
        workers.swap(mWorkers);
    }
    for (auto& w : workers) {
        w.join();
    }
    if (mListen >= 0) {
        ::close(mListen);
        mListen = -1;
    }
}

bool TestHttpsServer::wait(double seconds) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (mStopping) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !mStopping;
}

void TestHttpsServer::acceptLoop() {
    while (!mStopping) {
        pollfd p{mListen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        int s = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) {
            continue;
        }
        std::lock_guard lock(mMutex);
        mWorkers.emplace_back([this, s] { serve(s); });
    }
}

void TestHttpsServer::serve(int socket) {
    timeval tv{0, 200000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(mContext));
    SSL_set_fd(ssl, socket);
    auto finish = [&] {
        SSL_free(ssl);
        ::close(socket);
    };
    // The handshake and the request may need several read time-outs' worth of waiting on a busy machine.
    bool accepted = false;
    for (int attempt = 0; attempt < 50 && !mStopping && !accepted; ++attempt) {
        int r = SSL_accept(ssl);
        if (r == 1) {
            accepted = true;
        } else {
            int e = SSL_get_error(ssl, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                break;
            }
        }
    }
    if (!accepted) {
        finish();
        return;
    }
    std::string head;
    char buffer[4096];
    for (int idle = 0; head.find("\r\n\r\n") == std::string::npos && idle < 50 && !mStopping;) {
        int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n > 0) {
            head.append(buffer, static_cast<std::size_t>(n));
            idle = 0;
        } else if (SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ) {
            ++idle;
        } else {
            break;
        }
    }
    auto end = head.find("\r\n\r\n");
    if (end == std::string::npos) {
        finish();
        return;
    }
    TestRequest request;
    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    auto sp1 = requestLine.find(' ');
    auto sp2 = requestLine.find(' ', sp1 + 1);
    request.method = requestLine.substr(0, sp1);
    request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    request.path = request.target.substr(0, request.target.find('?'));
    for (std::size_t pos = lineEnd + 2; pos < end;) {
        std::size_t next = head.find("\r\n", pos);
        std::string line = head.substr(pos, next - pos);
        if (auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers.emplace_back(line.substr(0, colon), value);
        }
        pos = next + 2;
    }

    Handler handler;
    {
        std::lock_guard lock(mMutex);
        mRequests.push_back(request);
        if (auto it = mRoutes.find(request.path); it != mRoutes.end()) {
            handler = it->second;
        }
    }
    TestReply reply;
    if (handler) {
        reply = handler(request);
    } else {
        reply.status = 404;
        reply.reason = "Not Found";
        reply.body = "no route for " + request.path;
    }

    if (reply.hold) {
        wait(1e9);
        finish();
        return;
    }
    if ((reply.delaySeconds > 0.0 && !wait(reply.delaySeconds)) || reply.dropAtOnce) {
        finish();
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    bool hasType = false;
    for (const auto& [k, v] : reply.headers) {
        out += k + ": " + v + "\r\n";
        hasType = hasType || lower(k) == "content-type";
    }
    if (!hasType) {
        out += "Content-Type: text/plain\r\n";
    }
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.dropMidBody) {
        out += reply.body.substr(0, reply.body.size() / 2);
        sendAll(ssl, out);
        finish();
        return;
    }
    out += reply.body;
    if (sendAll(ssl, out)) {
        SSL_shutdown(ssl);
    }
    finish();
}

} // namespace test
