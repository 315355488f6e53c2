// The partner portal against the real server:
//   helpers          Basic headers, the PDF structure check, the .docx package reader
//   PartnerPortalTest  one server for the login answers, the refusals, the pages and their documents
//   PartnerPortalThrottle  servers of their own for the slowed-down failures and what they hold up
#include "tests/tools/democatalogue/RunningServer.h"
#include "tests/tools/democatalogue/TestCatalogue.h"
#include "tools/democatalogue/PngCodec.h"
#include "tools/democatalogue/PortalGenerator.h"
#include "tools/democatalogue/ProductCatalogue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <regex>
#include <thread>
#include <zip.h>

namespace democatalogue {
namespace {

constexpr const char* LOGIN = "/api/external/partnerauthenticate";

std::vector<DemoPartner> demoPartners() {
    return PortalGenerator::partners(GeneratorOptions{});
}

httplib::Headers basic(const std::string& user, const std::string& password) {
    return {httplib::make_basic_authentication_header(user, password)};
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The structure a PDF reader relies on: header, the cross-reference table where startxref says, each entry
// pointing at its object, and the end marker.
::testing::AssertionResult isPdf(const std::string& pdf) {
    if (pdf.rfind("%PDF-1.", 0) != 0 || pdf.size() < 64 || pdf.compare(pdf.size() - 6, 6, "%%EOF\n") != 0) {
        return ::testing::AssertionFailure() << "no PDF header or end marker";
    }
    const std::size_t start = pdf.rfind("startxref\n");
    const std::size_t xref = start == std::string::npos ? 0 : std::stoul(pdf.substr(start + 10));
    if (start == std::string::npos || pdf.compare(xref, 5, "xref\n") != 0) {
        return ::testing::AssertionFailure() << "startxref does not point at the xref table";
    }
    std::istringstream table(pdf.substr(xref + 5));
    int first = 0;
    int count = 0;
    table >> first >> count;
    for (int i = 0; i < count; ++i) {
        std::size_t offset = 0;
        int generation = 0;
        std::string kind;
        table >> offset >> generation >> kind;
        if (kind == "n" && pdf.compare(offset, std::to_string(first + i).size() + 6,
                                       std::to_string(first + i) + " 0 obj") != 0) {
            return ::testing::AssertionFailure() << "xref entry " << i << " points elsewhere";
        }
    }
    return count > 1 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "an empty xref table";
}

// The text of word/document.xml in a .docx package that has the parts a word processor needs; empty
// when the package is no zip or lacks one of them.
std::string docxText(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive =
        source != nullptr ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        return {};
    }
    auto read = [archive](const char* name) {
        std::string text;
        zip_stat_t info;
        zip_file_t* file = zip_stat(archive, name, 0, &info) == 0 ? zip_fopen(archive, name, 0) : nullptr;
        if (file != nullptr) {
            text.resize(info.size);
            if (zip_fread(file, text.data(), text.size()) != static_cast<zip_int64_t>(text.size())) {
                text.clear();
            }
            zip_fclose(file);
        }
        return text;
    };
    const std::string types = read("[Content_Types].xml");
    const std::string relationships = read("_rels/.rels");
    const std::string document = read("word/document.xml");
    zip_close(archive);
    pugi::xml_document xml;
    if (!contains(types, "wordprocessingml.document.main+xml") ||
        !contains(relationships, "word/document.xml") || !xml.load_string(document.c_str())) {
        return {};
    }
    std::string text;
    for (pugi::xpath_node t : xml.select_nodes("//*[local-name()='t']")) {
        text += t.node().child_value();
        text += '\n';
    }
    return text;
}

ServerOptions lenientOptions() {
    ServerOptions options = test::serverOptions(test::temporaryFolder("portal-tls"));
    // Many refusals in one process must not slow the other tests down; the throttle has tests of its own.
    options.loginThrottle.freeFailures = 1000;
    return options;
}

class PartnerPortalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sServer = std::make_unique<test::RunningServer>(lenientOptions()); }
    static void TearDownTestSuite() { sServer.reset(); }
    void SetUp() override { ASSERT_TRUE(sServer->started); }

    static std::string sessionCookie(const DemoPartner& partner) {
        auto response = sServer->client()->Get(LOGIN, basic(partner.user, partner.password));
        EXPECT_TRUE(response && response->status == 200);
        std::smatch match;
        const std::string cookie = response ? response->get_header_value("Set-Cookie") : "";
        return std::regex_search(cookie, match, std::regex("portal_session=([0-9a-f]+)")) ? match[0].str()
                                                                                          : "";
    }

    static std::unique_ptr<test::RunningServer> sServer;
};
std::unique_ptr<test::RunningServer> PartnerPortalTest::sServer;

TEST_F(PartnerPortalTest, LoginAnswersEachPartnersRecordAndASessionCookie) {
    auto client = sServer->client();
    for (const DemoPartner& partner : demoPartners()) {
        SCOPED_TRACE(partner.user);
        auto response = client->Get(LOGIN, basic(partner.user, partner.password));
        ASSERT_TRUE(response);
        ASSERT_EQ(response->status, 200);
        EXPECT_EQ(response->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(response->get_header_value("Cache-Control"), "no-store");
        const nlohmann::json record = nlohmann::json::parse(response->body, nullptr, false);
        ASSERT_TRUE(record.is_object()) << response->body;
        EXPECT_EQ(record.size(), 5u) << response->body;
        for (const char* key : {"name", "logo", "primaryColor", "secondaryColor", "textColor"}) {
            ASSERT_TRUE(record.contains(key) && record[key].is_string()) << key;
        }
        EXPECT_EQ(record["name"], partner.name);
        EXPECT_EQ(record["primaryColor"], partner.primaryColor);
        EXPECT_EQ(record["secondaryColor"], partner.secondaryColor);
        EXPECT_EQ(record["textColor"], partner.textColor);
        for (const char* key : {"primaryColor", "secondaryColor", "textColor"}) {
            EXPECT_TRUE(std::regex_match(record[key].get<std::string>(), std::regex("#[0-9A-Fa-f]{6}")))
                << key;
        }
        const std::string cookie = response->get_header_value("Set-Cookie");
        EXPECT_TRUE(std::regex_search(cookie, std::regex("^portal_session=[0-9a-f]{64};"))) << cookie;
        for (const char* attribute : {"Secure", "HttpOnly", "Path=/"}) {
            EXPECT_TRUE(contains(cookie, attribute)) << cookie;
        }

        // The logo path is relative to the portal and answers without credentials.
        const std::string logoPath = record["logo"];
        ASSERT_EQ(logoPath.rfind('/', 0), 0u) << logoPath;
        auto logo = sServer->client()->Get(logoPath.c_str());
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->status, 200);
        EXPECT_EQ(logo->get_header_value("Content-Type"), "image/png");
        const RgbImage image =
            PngCodec::decode(std::vector<std::uint8_t>(logo->body.begin(), logo->body.end()));
        EXPECT_GT(image.width, 0);
    }
    // User names are not case-sensitive; passwords are.
    const DemoPartner partner = demoPartners().front();
    std::string shouted = partner.user;
    for (char& c : shouted) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(client->Get(LOGIN, basic(shouted, partner.password))->status, 200);
}

TEST_F(PartnerPortalTest, RefusalsLookTheSameWhetherOrNotTheNameExists) {
    const DemoPartner partner = demoPartners().front();
    std::string upperPassword = partner.password;
    upperPassword[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(upperPassword[0])));
    const std::vector<std::pair<const char*, httplib::Headers>> cases = {
        {"wrong password", basic(partner.user, "not-" + partner.password)},
        {"password of another case", basic(partner.user, upperPassword)},
        {"unknown name", basic("nobody", partner.password)},
        {"another partner's password", basic(partner.user, demoPartners().back().password)},
        {"empty password", basic(partner.user, "")},
        {"no credentials", {}},
        {"not Base64", {{"Authorization", "Basic ###"}}},
        {"no colon", {{"Authorization", "Basic aGFyYm91cmxpbmU="}}},
        {"another scheme", {{"Authorization", "Bearer " + partner.password}}},
    };
    std::string expectedBody;
    for (const auto& [name, headers] : cases) {
        SCOPED_TRACE(name);
        auto response = sServer->client()->Get(LOGIN, headers);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 401);
        EXPECT_EQ(response->get_header_value("WWW-Authenticate"),
                  "Basic realm=\"Partner portal\", charset=\"UTF-8\"");
        EXPECT_FALSE(response->has_header("Set-Cookie"));
        if (expectedBody.empty()) {
            expectedBody = response->body;
        }
        EXPECT_EQ(response->body, expectedBody);
    }
}

TEST_F(PartnerPortalTest, PagesShowWhoIsSignedIn) {
    const std::vector<DemoPartner> partners = demoPartners();
    const std::string cookie = sessionCookie(partners[0]);
    ASSERT_FALSE(cookie.empty());
    const struct {
        const char* name;
        httplib::Headers headers;
        const char* signedInAs; // null: nobody
    } cases[] = {
        {"nothing", {}, nullptr},
        {"session cookie", {{"Cookie", "theme=dark; " + cookie}}, partners[0].name.c_str()},
        {"Authorization header", basic(partners[1].user, partners[1].password), partners[1].name.c_str()},
        {"wrong password", basic(partners[1].user, "wrong"), nullptr},
        {"made-up session", {{"Cookie", "portal_session=" + std::string(64, 'a')}}, nullptr},
    };
    for (const char* path : {"/catalogue/", "/catalogue", "/catalogue/seatrack-60", "/catalogue/share"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " with " + c.name);
            auto response = sServer->client()->Get(path, c.headers);
            ASSERT_TRUE(response);
            ASSERT_EQ(response->status, 200);
            EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
            if (c.signedInAs != nullptr) {
                EXPECT_TRUE(contains(response->body, "data-signed-in=\"true\""));
                EXPECT_TRUE(contains(response->body, std::string("Signed in as ") + c.signedInAs));
            } else {
                EXPECT_TRUE(contains(response->body, "data-signed-in=\"false\""));
                EXPECT_TRUE(contains(response->body, "Not signed in"));
            }
        }
    }
}

TEST_F(PartnerPortalTest, TheCatalogueLinksEveryProductPageAndItsDocuments) {
    auto client = sServer->client();
    auto catalogue = client->Get("/catalogue/");
    ASSERT_TRUE(catalogue);
    int pages = 0;
    for (const ProductSpec& entry : ProductCatalogue::products()) {
        SCOPED_TRACE(entry.sku);
        if (entry.productId.empty()) {
            EXPECT_FALSE(contains(catalogue->body, entry.name)) << "a product without a portal page is listed";
            continue;
        }
        ++pages;
        const std::string page = "/catalogue/" + entry.productId;
        const std::string sheet = "/documents/" + entry.productId + "-datasheet.pdf";
        const std::string document = "/documents/" + entry.productId + "-installation.docx";
        for (const std::string& link : {page, sheet, document}) {
            EXPECT_TRUE(contains(catalogue->body, "href=\"" + link + "\"")) << link;
        }
        auto product = client->Get(page.c_str());
        ASSERT_TRUE(product);
        EXPECT_EQ(product->status, 200);
        EXPECT_TRUE(contains(product->body, "<h1>" + entry.name + "</h1>"));
        EXPECT_TRUE(contains(product->body, entry.sku));
        EXPECT_TRUE(contains(product->body, "href=\"" + sheet + "\""));
        EXPECT_TRUE(contains(product->body, "href=\"" + document + "\""));

        auto pdf = client->Get(sheet.c_str());
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->status, 200);
        EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
        EXPECT_TRUE(isPdf(pdf->body));
        EXPECT_TRUE(contains(pdf->body, "(" + entry.name + " data sheet)"));

        auto docx = client->Get(document.c_str());
        ASSERT_TRUE(docx);
        EXPECT_EQ(docx->status, 200);
        EXPECT_EQ(docx->get_header_value("Content-Type"),
                  "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
        EXPECT_TRUE(contains(docxText(docx->body), entry.name + " installation guide"));
    }
    EXPECT_GE(pages, 7);
}

TEST_F(PartnerPortalTest, EveryPageCanAskTheAppToCloseOrMinimizeIt) {
    for (const char* path : {"/catalogue/", "/catalogue/seaview-45-tv", "/catalogue/share",
                             "/catalogue/nothing-here", "/catalogue/unavailable"}) {
        SCOPED_TRACE(path);
        auto response = sServer->client()->Get(path);
        ASSERT_TRUE(response);
        const std::string& html = response->body;
        EXPECT_TRUE(contains(html, "<button id=\"close\" type=\"button\">"));
        EXPECT_TRUE(contains(html, "<button id=\"minimize\" type=\"button\">"));
        EXPECT_TRUE(contains(html, "window.location.href = \"showcase://\" + message"));
        EXPECT_TRUE(contains(
            html,
            "getElementById(\"close\").addEventListener(\"click\", function () { sendToApp(\"close\"); })"));
        EXPECT_TRUE(contains(html, "getElementById(\"minimize\").addEventListener(\"click\", function () { "
                                   "sendToApp(\"minimize\"); })"));
    }
}

TEST_F(PartnerPortalTest, AnswersErrorPagesWhereTheAppTestsThem) {
    const struct {
        const char* method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "/catalogue/no-such-product", 404},
        {"GET", "/catalogue/seatrack-60/more", 404},
        {"GET", "/catalogue/seatrack%2060", 404},
        {"GET", "/catalogue/unavailable", 503},
        {"GET", "/nowhere", 404},
        {"GET", "/logos/../partners.json", 404},
        {"GET", "/documents/", 404},
        {"POST", "/api/external/partnerauthenticate", 405},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto client = sServer->client();
        auto response =
            std::string(c.method) == "GET" ? client->Get(c.path) : client->Post(c.path, "", "text/plain");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        EXPECT_FALSE(contains(response->body, "pbkdf2"));
        if (c.status == 503) {
            EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
            EXPECT_TRUE(response->has_header("Retry-After"));
        }
    }
}

TEST_F(PartnerPortalTest, TheSharePageOffersTheCatalogueAddressToPartnersOnly) {
    const DemoPartner partner = demoPartners().front();
    const std::string address = sServer->server->publicUrl() + "/catalogue/";
    auto shared = sServer->client()->Get("/catalogue/share", basic(partner.user, partner.password));
    ASSERT_TRUE(shared);
    EXPECT_TRUE(contains(shared->body, "id=\"share-link\" readonly value=\"" + address + "\""));
    auto closed = sServer->client()->Get("/catalogue/share");
    ASSERT_TRUE(closed);
    EXPECT_FALSE(contains(closed->body, address));
    EXPECT_TRUE(contains(closed->body, "id=\"share-closed\""));
}

TEST(PartnerPortalThrottle, RepeatedFailuresFromOneClientAreSlowedDown) {
    ServerOptions options = test::serverOptions(test::temporaryFolder("throttle-tls"));
    options.loginThrottle.freeFailures = 1;
    options.loginThrottle.firstDelay = std::chrono::seconds(1);
    test::RunningServer running(options);
    ASSERT_TRUE(running.started);
    const DemoPartner partner = demoPartners().front();
    auto client = running.client();
    EXPECT_EQ(client->Get(LOGIN, basic(partner.user, "wrong"))->status, 401);

    // Checking a password of the tests' catalogue takes microseconds; the answer comes no sooner than the
    // throttle's delay.
    const auto sent = std::chrono::steady_clock::now();
    auto held = client->Get(LOGIN, basic("nobody", "wrong"));
    const auto answered = std::chrono::steady_clock::now();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->status, 401);
    EXPECT_GE(answered - sent, std::chrono::seconds(1));
    // The right password still gets through and clears the count.
    EXPECT_EQ(client->Get(LOGIN, basic(partner.user, partner.password))->status, 200);
}

TEST(PartnerPortalThrottle, AHeldBackLoginHoldsUpNoOneElse) {
    ServerOptions options = test::serverOptions(test::temporaryFolder("held-tls"));
    options.loginThrottle.freeFailures = 0;
    options.loginThrottle.firstDelay = std::chrono::seconds(60);
    options.loginThrottle.maxDelay = std::chrono::seconds(60);
    test::RunningServer running(options);
    ASSERT_TRUE(running.started);
    std::atomic<bool> answered = false;
    int status = 0;
    std::thread guesser([&] {
        auto client = running.client();
        client->set_read_timeout(120);
        auto response = client->Get(LOGIN, basic("nobody", "guess"));
        status = response ? response->status : -1;
        answered = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (running.server->waitingAnswers() == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(running.server->waitingAnswers(), 1u);

    auto ping = running.client()->Get("/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->status, 200);
    auto page = running.client()->Get("/catalogue/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // Well within the minute the guess is held for.
    EXPECT_FALSE(answered);

    // Stopping answers the held request instead of leaving its connection hanging.
    running.server->stop();
    guesser.join();
    EXPECT_EQ(status, 503);
}

} // namespace
} // namespace democatalogue
