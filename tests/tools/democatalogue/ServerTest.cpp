#include "tests/tools/democatalogue/TestCatalogue.h"
#include "tools/democatalogue/CatalogueGenerator.h"
#include "tools/democatalogue/DemoServer.h"
#include "tools/democatalogue/PngCodec.h"

#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>
#include <thread>

namespace democatalogue {
namespace {

// The real server on a free port, in this process, with its own certificate folder.
class RunningServer {
public:
    explicit RunningServer(const std::filesystem::path& certificates) {
        ServerOptions options;
        options.root = test::generatedCatalogue();
        options.certificateFolder = certificates;
        options.port = 0;
        options.logRequests = false;
        server = std::make_unique<DemoServer>(options);
        std::string error;
        opened = server->open(error);
        EXPECT_TRUE(opened) << error;
        if (opened) {
            mThread = std::thread([this] { server->run(); });
        }
    }
    ~RunningServer() {
        server->stop();
        if (mThread.joinable()) {
            mThread.join();
        }
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    // A client that verifies the server against the CA file, as the app does.
    [[nodiscard]] std::unique_ptr<httplib::SSLClient> client(const std::string& host = "localhost") const {
        auto c = std::make_unique<httplib::SSLClient>(host, server->port());
        c->set_ca_cert_path(server->certificate().certificateFile.c_str());
        c->enable_server_certificate_verification(true);
        c->set_connection_timeout(10);
        c->set_read_timeout(30);
        return c;
    }

    std::unique_ptr<DemoServer> server;
    bool opened = false;

private:
    std::thread mThread;
};

class DemoServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sServer = std::make_unique<RunningServer>(test::temporaryFolder("tls")); }
    static void TearDownTestSuite() { sServer.reset(); }
    void SetUp() override { ASSERT_TRUE(sServer->opened); }
    static std::unique_ptr<RunningServer> sServer;
};
std::unique_ptr<RunningServer> DemoServerTest::sServer;

TEST_F(DemoServerTest, ServesTheFeedWithUrlsOfThisServerThatAllAnswer) {
    auto client = sServer->client();
    auto response = client->Get("/api/satcom/products/v1?scope=onlyProductsWithModels");
    ASSERT_TRUE(response) << httplib::to_string(response.error());
    EXPECT_EQ(response->status, 200);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(response->body.c_str()));
    const std::string base = sServer->server->publicUrl() + "/";
    EXPECT_EQ(base, "https://localhost:" + std::to_string(sServer->server->port()) + "/");
    const pugi::xpath_node_set urls = doc.select_nodes("//Url");
    ASSERT_FALSE(urls.empty());
    for (pugi::xpath_node url : urls) {
        const std::string text = url.node().child_value();
        ASSERT_EQ(text.rfind(base, 0), 0u) << text;
        auto file = client->Get(("/" + text.substr(base.size())).c_str());
        ASSERT_TRUE(file) << text;
        EXPECT_EQ(file->status, 200) << text;
        EXPECT_GT(file->body.size(), 1000u) << text;
    }
}

TEST_F(DemoServerTest, AnswersPictureSizes) {
    const struct {
        const char* query;
        int status;
        int width;
    } cases[] = {
        {"", 200, 512}, // the tests' full size is 512 too
        {"?mode=max&width=512&height=512", 200, 512},
        {"?mode=max&width=256&height=256", 400, 0},
        {"?mode=crop&width=512&height=512", 400, 0},
        {"?mode=max&width=512", 400, 0},
    };
    auto client = sServer->client("127.0.0.1");
    for (const auto& c : cases) {
        auto response = client->Get((std::string("/pictures/SeaTrack60.png") + c.query).c_str());
        ASSERT_TRUE(response) << c.query;
        EXPECT_EQ(response->status, c.status) << c.query;
        if (c.status == 200) {
            EXPECT_EQ(response->get_header_value("Content-Type"), "image/png");
            const RgbImage image =
                PngCodec::decode(std::vector<std::uint8_t>(response->body.begin(), response->body.end()));
            EXPECT_EQ(image.width, c.width) << c.query;
        }
    }
}

TEST_F(DemoServerTest, TheSmallVariantIsTheSmallPictureFile) {
    auto client = sServer->client();
    auto small = client->Get("/pictures/SeaTrack60.png?mode=max&width=512&height=512");
    ASSERT_TRUE(small);
    const auto expected = test::readBytes(test::generatedCatalogue() /
                                          CatalogueGenerator::SMALL_PICTURE_FOLDER / "SeaTrack60.png");
    EXPECT_EQ(std::vector<std::uint8_t>(small->body.begin(), small->body.end()), expected);
}

TEST_F(DemoServerTest, RefusesPathsOutsideItsFolders) {
    // The server's key and the catalogue's own files lie beside the served folders.
    const char* paths[] = {
        "/pictures/../catalogue.json",
        "/pictures/%2e%2e/catalogue.json",
        "/pictures/..%2fcatalogue.json",
        "/archives/../../etc/passwd",
        "/pictures/max512/../../feed.xml",
        "/pictures/.%2fSeaTrack60.png",
        "/pictures/%5c..%5ccatalogue.json",
        "/catalogue.json",
        "/feed.xml",
        "/tls/key.pem",
        "/pictures/",
    };
    auto client = sServer->client();
    for (const char* path : paths) {
        auto response = client->Get(path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response->status, 404) << path;
        EXPECT_EQ(response->body.find("baseUrl"), std::string::npos) << path;
        EXPECT_EQ(response->body.find("PRIVATE KEY"), std::string::npos) << path;
    }
}

TEST_F(DemoServerTest, AnswersThePing) {
    auto response = sServer->client()->Get("/ping");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
}

TEST(DemoServerCertificate, IsMadeOnceAndReused) {
    const std::filesystem::path folder = test::temporaryFolder("reuse");
    std::string first;
    {
        RunningServer server(folder);
        ASSERT_TRUE(server.opened);
        EXPECT_TRUE(server.server->certificate().created);
        const auto bytes = test::readBytes(server.server->certificate().certificateFile);
        first.assign(bytes.begin(), bytes.end());
        EXPECT_EQ(std::filesystem::status(server.server->certificate().keyFile).permissions() &
                      (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
    }
    RunningServer again(folder);
    ASSERT_TRUE(again.opened);
    EXPECT_FALSE(again.server->certificate().created);
    const auto bytes = test::readBytes(again.server->certificate().certificateFile);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), first);
    auto response = again.client("127.0.0.1")->Get("/ping");
    ASSERT_TRUE(response) << httplib::to_string(response.error());
}

TEST(DemoServerCertificate, AnUnusablePairIsReplaced) {
    const std::filesystem::path folder = test::temporaryFolder("broken");
    Certificate made;
    std::string error;
    ASSERT_TRUE(Certificate::ensure(folder, made, error)) << error;
    std::ofstream(made.keyFile, std::ios::trunc) << "not a key\n";
    Certificate again;
    ASSERT_TRUE(Certificate::ensure(folder, again, error)) << error;
    EXPECT_TRUE(again.created);
}

TEST(ResolveBelow, AcceptsOnlyPlainPathsInsideTheFolder) {
    const std::filesystem::path root = test::temporaryFolder("resolve");
    const std::filesystem::path folder = root / "served";
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "a.png") << "a";
    std::ofstream(folder / "sub" / "b.png") << "b";
    std::ofstream(root / "secret.txt") << "s";
    std::filesystem::create_symlink(root / "secret.txt", folder / "link.png");
    const struct {
        const char* relative;
        bool served;
    } cases[] = {
        {"a.png", true},          {"sub/b.png", true},     {"", false},
        {"../secret.txt", false}, {"sub/../a.png", false}, {"./a.png", false},
        {"sub//b.png", false},    {"sub\\b.png", false},   {"link.png", false},
        {"sub", false},           {"missing.png", false},  {"a.png/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!resolveBelow(folder, c.relative).empty(), c.served) << c.relative;
    }
}

} // namespace
} // namespace democatalogue
