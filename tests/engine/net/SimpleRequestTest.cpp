#include "engine/net/SimpleRequest.h"

#include "tests/support/TestHttpsServer.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

class SimpleRequestTest : public ::testing::Test {
protected:
    SimpleRequestTest() {
        engine::HttpSettings settings;
        settings.caFile = server.caFile();
        settings.idleWaitSeconds = 0.005;
        client.configure(settings);
    }

    void finish(engine::SimpleRequest& request) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!request.done() && std::chrono::steady_clock::now() < deadline) {
            client.poll();
        }
    }

    test::TestHttpsServer server;
    engine::HttpClient client;
};

TEST_F(SimpleRequestTest, ErrorTextIsTheTransportFailureOrTheStatusLine) {
    struct Case {
        int status;
        const char* reason;
        bool drop;
        const char* error; // nullptr: any non-empty text
    };
    const Case cases[] = {{200, "OK", false, ""},
                          {302, "Found", false, ""},
                          {399, "Odd", false, ""},
                          {400, "Bad Request", false, "400 Bad Request"},
                          {404, "Not Found", false, "404 Not Found"},
                          {503, "Kaputt", false, "503 Kaputt"},
                          {200, "OK", true, nullptr}};
    for (const auto& c : cases) {
        test::TestReply reply;
        reply.status = c.status;
        reply.reason = c.reason;
        reply.dropAtOnce = c.drop;
        server.route("/ping", reply);
        engine::SimpleRequest request(client);
        request.start(server.url("/ping"));
        EXPECT_FALSE(request.done());
        finish(request);
        ASSERT_TRUE(request.done()) << c.status;
        if (c.error != nullptr) {
            EXPECT_EQ(request.error(), c.error) << c.status;
        } else {
            EXPECT_FALSE(request.error().empty());
        }
    }
}

TEST_F(SimpleRequestTest, ReleaseAbortsARunningRequest) {
    test::TestReply held;
    held.hold = true;
    server.route("/ping", held);
    engine::SimpleRequest request(client);
    request.start(server.url("/ping"));
    client.poll();
    EXPECT_EQ(client.pendingCount(), 1U);
    request.release();
    client.poll();
    EXPECT_EQ(client.pendingCount(), 0U);
    EXPECT_FALSE(request.done());
}
} // namespace
