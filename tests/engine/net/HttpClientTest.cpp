#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"
#include "tests/support/TestHttpsServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <unistd.h>

using engine::HttpClient;
using engine::HttpOutcome;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        engine::HttpSettings settings;
        settings.caFile = server.caFile();
        settings.idleWaitSeconds = 0.005;
        client.configure(settings);
    }

    // Polls until the outcome arrives; the deadline only keeps a broken client from hanging the test.
    HttpResponse fetch(HttpRequest request) {
        std::optional<HttpResponse> result;
        client.get(std::move(request), [&](const HttpResponse& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "an outcome must never arrive inside get()";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!result && std::chrono::steady_clock::now() < deadline) {
            client.poll();
        }
        EXPECT_TRUE(result.has_value()) << "no outcome for " << request.url;
        return result.value_or(HttpResponse{});
    }

    HttpResponse fetch(const std::string& path, float timeout = 30.0f) {
        HttpRequest request;
        request.url = server.url(path);
        request.timeoutSeconds = timeout;
        return fetch(std::move(request));
    }

    test::TestHttpsServer server;
    HttpClient client;
};

struct OutcomeCase {
    const char* name;
    test::TestReply reply;
    float timeout;
    HttpOutcome outcome;
    long status;
    const char* statusText;
    const char* body;
};

// Test lists show the case's name, not its bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpClientOutcome : public HttpClientTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(HttpClientOutcome, MapsServerBehaviourToOneOutcome) {
    const auto& c = GetParam();
    server.route("/x", c.reply);
    HttpResponse r = fetch("/x", c.timeout);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.statusCode, c.status);
    EXPECT_EQ(r.statusText, c.statusText);
    if (c.outcome == HttpOutcome::Finished) {
        EXPECT_EQ(r.body, c.body);
    } else if (c.outcome == HttpOutcome::Error) {
        EXPECT_FALSE(r.errorText.empty());
    }
}

test::TestReply reply(int status, std::string reason, std::string body) {
    test::TestReply r;
    r.status = status;
    r.reason = std::move(reason);
    r.body = std::move(body);
    return r;
}

test::TestReply dropped(bool midBody) {
    test::TestReply r = reply(200, "OK", std::string(4000, 'x'));
    (midBody ? r.dropMidBody : r.dropAtOnce) = true;
    return r;
}

test::TestReply delayed(double seconds) {
    test::TestReply r = reply(200, "OK", "late");
    r.delaySeconds = seconds;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientOutcome,
    ::testing::Values(OutcomeCase{"Ok", reply(200, "OK", "<feed/>"), 30, HttpOutcome::Finished, 200, "OK",
                                  "<feed/>"},
                      OutcomeCase{"OwnReasonPhrase", reply(200, "Fine Indeed", "a"), 30,
                                  HttpOutcome::Finished, 200, "Fine Indeed", "a"},
                      OutcomeCase{"ErrorStatusStillFinishes", reply(503, "Down For Maintenance", "<html/>"),
                                  30, HttpOutcome::Finished, 503, "Down For Maintenance", "<html/>"},
                      OutcomeCase{"MissingReasonGetsStandardPhrase", reply(404, "", "gone"), 30,
                                  HttpOutcome::Finished, 404, "Not Found", "gone"},
                      OutcomeCase{"DroppedMidBody", dropped(true), 30, HttpOutcome::Error, 200, "OK", ""},
                      OutcomeCase{"DroppedAtOnce", dropped(false), 30, HttpOutcome::Error, 0, "", ""},
                      OutcomeCase{"SlowerThanTimeout", delayed(5.0), 0.3f, HttpOutcome::TimedOut, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, SendsNoCacheAndBasicCredentialsOnlyToTheHostAskedFor) {
    server.route("/login", reply(200, "OK", "{}"));
    test::TestReply away = reply(302, "Found", "");
    // Same server, other host name: credentials must not follow.
    away.headers = {{"Location", "https://127.0.0.1:" + std::to_string(server.port()) + "/login"}};
    server.route("/away", away);

    HttpRequest direct;
    direct.url = server.url("/login");
    direct.credentials = engine::HttpCredentials{"partner", "s3cret"};
    ASSERT_EQ(fetch(direct).statusCode, 200);
    HttpRequest redirected = direct;
    redirected.url = server.url("/away");
    ASSERT_EQ(fetch(redirected).statusCode, 200);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].header("Authorization"), "Basic cGFydG5lcjpzM2NyZXQ=");
    EXPECT_EQ(requests[0].header("Cache-Control"), "no-cache");
    EXPECT_EQ(requests[1].header("Authorization"), "Basic cGFydG5lcjpzM2NyZXQ=");
    EXPECT_EQ(requests[2].path, "/login");
    EXPECT_EQ(requests[2].header("Authorization"), "");
}

TEST_F(HttpClientTest, FollowsFiveRedirectsButNotSix) {
    for (int i = 0; i < 6; ++i) {
        test::TestReply hop = reply(302, "Found", "");
        hop.headers = {{"Location", "/hop" + std::to_string(i + 1)}};
        server.route("/hop" + std::to_string(i), hop);
    }
    server.route("/hop6", reply(200, "OK", "arrived"));
    EXPECT_EQ(fetch("/hop1").body, "arrived");
    HttpResponse tooMany = fetch("/hop0");
    EXPECT_EQ(tooMany.outcome, HttpOutcome::Error);
}

TEST_F(HttpClientTest, RefusesPlainHttpUnlessAllowedToLoopback) {
    struct Case {
        const char* url;
        bool allowLocalHttp;
        bool refused;
    };
    const Case cases[] = {
        {"http://192.0.2.1/feed", false, true},
        {"http://192.0.2.1/feed", true, true},
        {"http://127.0.0.1:9/feed", false, true},
        {"ftp://localhost/feed", true, true},
        {"not a url", true, true},
        {"http://127.0.0.1:9/feed", true, false}, // allowed, then fails to connect: port 9 is closed
    };
    for (const auto& c : cases) {
        auto settings = client.settings();
        settings.allowLocalHttp = c.allowLocalHttp;
        client.configure(settings);
        HttpRequest request;
        request.url = c.url;
        HttpResponse r = fetch(request);
        EXPECT_EQ(r.outcome, HttpOutcome::Error) << c.url;
        bool refusedBeforeSending = r.errorText.rfind("plain http is refused", 0) == 0 ||
                                    r.errorText.rfind("only https", 0) == 0 ||
                                    r.errorText.rfind("not an absolute URL", 0) == 0;
        EXPECT_EQ(refusedBeforeSending, c.refused) << c.url << ": " << r.errorText;
    }
}

TEST_F(HttpClientTest, RedirectToPlainHttpIsRefused) {
    test::TestReply down = reply(302, "Found", "");
    down.headers = {{"Location", "http://192.0.2.1/feed"}};
    server.route("/down", down);
    auto settings = client.settings();
    settings.allowLocalHttp = true;
    client.configure(settings);
    EXPECT_EQ(fetch("/down").outcome, HttpOutcome::Error);
}

TEST_F(HttpClientTest, DownloadLimitStopsTheTransfer) {
    server.route("/big", reply(200, "OK", std::string(5000, 'b')));
    HttpRequest request;
    request.url = server.url("/big");
    request.maxBytes = 4999;
    HttpResponse r = fetch(request);
    EXPECT_EQ(r.outcome, HttpOutcome::Error);
    EXPECT_NE(r.errorText.find("limit"), std::string::npos);
    request.maxBytes = 5000;
    EXPECT_EQ(fetch(request).body.size(), 5000U);
}

// A body saved to a file replaces the file only when a successful answer arrived whole; the limit stops it
// while it streams, and nothing is held in the response.
TEST_F(HttpClientTest, SavedBodyReplacesItsFileOnlyAfterASuccessfulAnswer) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("http-save-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    server.route("/ok", reply(200, "OK", std::string(5000, 'n')));
    server.route("/missing", reply(404, "Not Found", "no such file"));
    struct Case {
        const char* path;
        std::size_t limit;
        HttpOutcome outcome;
        const char* stored; // the file afterwards
    } cases[] = {
        {"/missing", 0, HttpOutcome::Finished, "old"},
        {"/ok", 4999, HttpOutcome::Error, "old"},
        {"/ok", 5000, HttpOutcome::Finished, nullptr}, // the new body
    };
    const auto file = folder / "archive.glb";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "old";
        HttpRequest request;
        request.url = server.url(c.path);
        request.maxBytes = c.limit;
        request.saveTo = file;
        HttpResponse r = fetch(request);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_TRUE(r.body.empty());
        std::ifstream in(file, std::ios::binary);
        const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, c.stored != nullptr ? std::string(c.stored) : std::string(5000, 'n'));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary left";
    }
    std::filesystem::remove_all(folder);
}

TEST_F(HttpClientTest, UntrustedCertificateIsATransportError) {
    client.configure(engine::HttpSettings{});
    server.route("/x", reply(200, "OK", "secret"));
    HttpResponse r = fetch("/x");
    EXPECT_EQ(r.outcome, HttpOutcome::Error);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, ReportsProgressWithTotalBeforeTheOutcome) {
    server.route("/archive", reply(200, "OK", std::string(3 * 1024 * 1024, 'a')));
    std::uint64_t lastDownloaded = 0;
    std::uint64_t lastTotal = 0;
    bool doneSeen = false;
    bool progressAfterDone = false;
    HttpRequest request;
    request.url = server.url("/archive");
    request.onProgress = [&](std::uint64_t d, std::uint64_t t) {
        progressAfterDone = progressAfterDone || doneSeen;
        EXPECT_GE(d, lastDownloaded);
        lastDownloaded = d;
        lastTotal = t;
    };
    client.get(request, [&](const HttpResponse&) { doneSeen = true; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!doneSeen && std::chrono::steady_clock::now() < deadline) {
        client.poll();
    }
    ASSERT_TRUE(doneSeen);
    EXPECT_FALSE(progressAfterDone);
    EXPECT_EQ(lastTotal, 3U * 1024U * 1024U);
    EXPECT_GT(lastDownloaded, 0U);
}

TEST_F(HttpClientTest, CancelEndsAsAbortedAtTheNextPoll) {
    test::TestReply held;
    held.hold = true;
    server.route("/held", held);
    std::optional<HttpOutcome> outcome;
    HttpRequest request;
    request.url = server.url("/held");
    auto handle = client.get(request, [&](const HttpResponse& r) { outcome = r.outcome; });
    client.poll();
    EXPECT_TRUE(handle.pending());
    handle.cancel();
    EXPECT_FALSE(outcome.has_value());
    client.poll();
    EXPECT_EQ(outcome, HttpOutcome::Aborted);
    EXPECT_FALSE(handle.pending());
}

// Without a usable libcurl (absent, or a library that is not one) no request can go out: each one fails as a
// transport error that says why, a file it was to replace is left alone, and the log says it once.
TEST(HttpClientWithoutLibcurl, EveryRequestFailsSayingWhyAndTheLogSaysItOnce) {
    struct Case {
        const char* soname;
        const char* reason;
    } cases[] = {
        {"libshowcase-absent-curl.so.4", "libshowcase-absent-curl.so.4"},
        {"libz.so.1", "libz.so.1 has no curl_"},
    };
    const auto folder =
        std::filesystem::temp_directory_path() / ("http-no-curl-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "archive.glb";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "old";
        engine::LogCapture log;
        const engine::CurlLibrary curl(c.soname);
        EXPECT_FALSE(curl.loaded());
        HttpClient client(curl);
        std::vector<HttpResponse> responses;
        HttpRequest feed;
        feed.url = "https://127.0.0.1:9/feed";
        HttpRequest archive;
        archive.url = "https://127.0.0.1:9/archive.glb";
        archive.saveTo = file;
        for (const HttpRequest& request : {feed, archive}) {
            client.get(request, [&](const HttpResponse& r) { responses.push_back(r); });
        }
        EXPECT_TRUE(responses.empty()) << "an outcome must never arrive inside get()";
        client.poll();
        ASSERT_EQ(responses.size(), 2U);
        for (const auto& r : responses) {
            EXPECT_EQ(r.outcome, HttpOutcome::Error);
            EXPECT_EQ(r.errorText.rfind("libcurl could not be loaded (", 0), 0U) << r.errorText;
            EXPECT_NE(r.errorText.find(c.reason), std::string::npos) << r.errorText;
        }
        EXPECT_EQ(log.count(engine::LogLevel::Warning, "libcurl could not be loaded"), 1);
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary left";
    }
    std::filesystem::remove_all(folder);
}

} // namespace
