#pragma once

// A headless application with the partner portal service on its node: a data folder of its own, the
// settings pointed at a scripted HTTPS portal (login endpoint, logo, pages), the HTTP client polled by the
// frame loop, the headless web views (fetching the pages from the portal, or scripted) and the keyring
// (the wrapped programs run a keyring daemon; the others find no Secret Service).

#include "app/portal/DesktopWebViewAPI.h"
#include "app/portal/GeneralPreparer.h"
#include "app/portal/PortalServices.h"
#include "app/portal/SyncAPI.h"
#include "app/shared/AppSettings.h"
#include "app/shared/DeviceInfo.h"
#include "engine/assets/ImageCodec.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"
#include "engine/store/FileSystem.h"
#include "engine/web/HeadlessWebBackend.h"
#include "tests/support/FolderSearch.h"
#include "tests/support/TestHttpsServer.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace portaltest {

inline constexpr const char* USER = "harbourline";
inline constexpr const char* PASSWORD = "Harbour-Test-4417:x";
inline constexpr const char* SESSION = "5e55105e55105e55105e55105e55105e55105e55105e55105e55105e55105e55";
inline constexpr const char* RECORD = R"({"name": "Harbourline Marine", "logo": "/logos/harbourline.png",
    "primaryColor": "#0B5FA5", "secondaryColor": "#F2A900", "textColor": "#FFFFFF", "tier": 3})";

inline std::string logoPng(int width = 64, int height = 24) {
    return engine::ImageCodec::encodePng(engine::Image::filled(width, height, 4, 11, 95, 165)).value();
}

// What a login callback received.
struct LoginResult {
    int calls = 0;
    app::LoginRecord record;
    app::SyncAPI::LoginCallback callback() {
        return [this](app::LoginRecord r) {
            ++calls;
            record = std::move(r);
        };
    }
};

// What a page callback received.
struct PageResult {
    int calls = 0;
    bool success = false;
    int status = 0;
    std::string message;
    app::SyncAPI::PageCallback callback() {
        return [this](bool ok, int code, const std::string& text) {
            ++calls;
            success = ok;
            status = code;
            message = text;
        };
    }
};

enum class Keyring { None, Session };
enum class Pages { FromPortal, Scripted };

// What the tests of the portal stand in: a scripted HTTPS portal (login, logo, pages), a data folder of the
// test's own, and the keyring (none, or the wrapper's session collection).
class PortalEnvironment {
public:
    explicit PortalEnvironment(Keyring keyring = Keyring::None) : mKeyring(keyring) {
        if (keyring == Keyring::None) {
            // No Secret Service: nothing of these tests can reach the user's own keyring.
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/portal-tests/bus", 1);
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            c = c == '/' ? '-' : c;
        }
        dataDir = std::filesystem::temp_directory_path() /
                  ("showcase-portal-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::fs::setPersistentDataPath(dataDir);

        app::DeviceInfo::Os = app::OS::Windows;

        server.route("/api/external/partnerauthenticate", [this](const test::TestRequest& r) {
            std::lock_guard<std::mutex> lock(mReplyMutex);
            ++logins;
            return mLoginReply(r);
        });
        test::TestReply logo;
        logo.headers = {{"Content-Type", "image/png"}};
        logo.body = logoPng();
        server.route("/logos/harbourline.png", logo);
        for (const char* page : {"/catalogue/", "/catalogue/share", "/catalogue/ST060KU"}) {
            server.route(page, page200());
        }
        server.route("/catalogue/NOPE", answer(404, "Not Found", "<html><body>Not found</body></html>"));
        server.route("/catalogue/unavailable", answer(503, "Service Unavailable"));
    }

    ~PortalEnvironment() {
        engine::Reachability::setOverride(std::nullopt);
        std::filesystem::remove_all(dataDir);
    }
    PortalEnvironment(const PortalEnvironment&) = delete;
    PortalEnvironment& operator=(const PortalEnvironment&) = delete;

    // The settings, the HTTP client's trust and the portal's services of an application, pointed at this
    // portal. The application must already have an HTTP client and settings.
    app::PortalServices* addPortalServices(engine::Application& application, app::OS os, Pages pages) {
        auto& http = application.get<engine::HttpClient>();
        auto& settings = application.get<app::AppSettings>();
        settings.portalBaseUrl = server.url("");
        settings.caFile = server.caFile();
        settings.reachability = "reachable";
        settings.credentialCollection = mKeyring == Keyring::Session ? "session" : "default";
        settings.apply(http);
        app::PortalServices::Options options;
        options.headless = true;
        options.pageServer = pages == Pages::FromPortal ? &http : nullptr;
        options.cookieClearing =
            os == app::OS::iOS ? engine::CookieClearing::Unavailable : engine::CookieClearing::Available;
        return &application.add<app::PortalServices>(settings, std::move(options));
    }

    // An answer of the portal: a status with its reason phrase, a body, and how long it takes.
    static test::TestReply answer(int status, std::string reason, std::string body = "", double delay = 0.0) {
        test::TestReply reply;
        reply.status = status;
        reply.reason = std::move(reason);
        reply.body = std::move(body);
        reply.delaySeconds = delay;
        return reply;
    }
    static test::TestReply answer(std::string body) { return answer(200, "OK", std::move(body)); }

    static test::TestReply page200() {
        test::TestReply page;
        page.headers = {{"Content-Type", "text/html"}};
        page.body = "<!doctype html><html><body><button id=close>Close</button></body></html>";
        return page;
    }

    using ReplyFunction = std::function<test::TestReply(const test::TestRequest&)>;
    // The portal's login answers with this from now on.
    void setLoginReply(ReplyFunction reply) {
        std::lock_guard<std::mutex> lock(mReplyMutex);
        mLoginReply = std::move(reply);
    }
    void setLoginReply(test::TestReply reply) {
        setLoginReply([reply](const test::TestRequest&) { return reply; });
    }
    [[nodiscard]] int loginRequests() {
        std::lock_guard<std::mutex> lock(mReplyMutex);
        return logins;
    }

    // The portal's login: the record and a session cookie for the right credentials, 401 otherwise.
    static test::TestReply portalLogin(const test::TestRequest& r) {
        if (r.header("Authorization") != app::SyncAPI::BasicAuthorization({USER, PASSWORD})) {
            return answer(401, "Unauthorized", "Invalid user name or password");
        }
        test::TestReply reply = answer(RECORD);
        reply.headers = {
            {"Content-Type", "application/json"},
            {"Set-Cookie", std::string("portal_session=") + SESSION + "; Path=/; Secure; HttpOnly"}};
        return reply;
    }

    [[nodiscard]] std::filesystem::path loginFile() const { return dataDir / "login.dat"; }

    // Files in the data folder and log lines that hold text.
    void expectNowhere(const std::string& text, const engine::LogCapture& log) {
        EXPECT_EQ(test::filesHolding(dataDir, text), std::vector<std::filesystem::path>{}) << text;
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.text.find(text), std::string::npos) << line.text;
        }
    }

    std::mutex mReplyMutex;
    ReplyFunction mLoginReply = portalLogin;
    int logins = 0;
    Keyring mKeyring;
    test::TestHttpsServer server;
    std::filesystem::path dataDir;
};

class PortalFixture : public ::testing::Test, public PortalEnvironment {
public:
    explicit PortalFixture(Keyring keyring = Keyring::None) : PortalEnvironment(keyring) {}
    ~PortalFixture() override { endRun(); }

    // One run of the app: its application with the HTTP client, the settings (pointed at the portal), the
    // web views and the keyring, and the main scene.
    struct Run {
        engine::Application application;
        engine::HttpClient& http = application.add<engine::HttpClient>();
        app::AppSettings& settings = application.add<app::AppSettings>();
        engine::Scene* scene = application.scenes().createScene("Main", 1);
        ~Run() {
            http.abortAll();
            application.scenes().unloadAll();
        }
    };

    // The role, the web views and the service: what a launch of the app sets up. A launch ends the run
    // before it, as a new start of the program would.
    void launch(app::OS os = app::OS::Windows, Pages pages = Pages::FromPortal, bool preparer = false) {
        endRun();
        app::DeviceInfo::Os = os;
        run = std::make_unique<Run>();
        services = addPortalServices(run->application, os, pages);
        scene = run->scene;
        engine::Node* node = scene->createRoot("SyncAPI");
        desktop = node->addComponent<app::DesktopWebViewAPI>();
        sync = node->addComponent<app::SyncAPI>();
        if (preparer) {
            node->addComponent<app::GeneralPreparer>();
        }
        run->application.runFrame();
    }
    void relaunch(app::OS os = app::OS::Windows, bool preparer = false) {
        launch(os, Pages::FromPortal, preparer);
    }
    void endRun() {
        sync = nullptr;
        desktop = nullptr;
        services = nullptr;
        scene = nullptr;
        run.reset();
    }

    engine::HeadlessWebBackend& web() { return static_cast<engine::HeadlessWebBackend&>(*services->web()); }

    // Runs frames until the condition holds; the frame limit only stops a broken test.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) {
                return true;
            }
            run->application.runFrame();
        }
        return condition();
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) {
            run->application.runFrame();
        }
    }

    LoginResult login(const std::string& user = USER, const std::string& password = PASSWORD) {
        LoginResult result;
        sync->Login(user, password, result.callback());
        EXPECT_TRUE(runUntil([&] { return result.calls > 0; })) << "no login result";
        return result;
    }

    std::unique_ptr<Run> run;
    engine::Scene* scene = nullptr;
    app::PortalServices* services = nullptr;
    app::SyncAPI* sync = nullptr;
    app::DesktopWebViewAPI* desktop = nullptr;
};

} // namespace portaltest
