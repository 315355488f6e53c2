// The partner login against a scripted portal: the record and its checks, the failure texts, what is kept
// and what is deleted, the web sign-in, the stored login at the next launch, logout and the secrets.

#include "app/portal/LoginFile.h"
#include "engine/assets/Texture.h"
#include "engine/web/HeadlessWebView.h"
#include "tests/app/portal/PortalFixture.h"

#include <chrono>
#include <optional>

using namespace portaltest;

namespace {

class SyncAPILogin : public PortalFixture {};

std::string headerOf(const engine::WebLoadRecord& load, const std::string& name) {
    for (const auto& [n, v] : load.headers) {
        if (n == name) {
            return v;
        }
    }
    return "";
}

engine::Result<app::LoginObject> storedRecord(const std::filesystem::path& file) {
    auto bytes = engine::fs::readAll(file);
    if (!bytes) {
        return engine::Result<app::LoginObject>::failure(bytes.error());
    }
    return app::LoginFile::deserialize(*bytes);
}

TEST_F(SyncAPILogin, SignsInStoresTheRecordAndKeepsNoSecretInAFile) {
    engine::LogCapture log;
    launch();
    LoginResult result = login();

    ASSERT_TRUE(app::LoginObject::loggedIn(result.record));
    EXPECT_EQ(result.calls, 1);
    const app::LoginObject& r = *result.record;
    EXPECT_EQ(r.name, "Harbourline Marine");
    EXPECT_EQ(r.primaryColor, "#0B5FA5");
    EXPECT_EQ(r.secondaryColor, "#F2A900");
    EXPECT_EQ(r.textColor, "#FFFFFF");
    EXPECT_EQ(r.logo, "/logos/harbourline.png");
    EXPECT_EQ(r.apiResponse.message, RECORD) << "on success the message is the response body";
    ASSERT_FALSE(r.rawLogo.empty());
    EXPECT_EQ(r.PartnerLogo()->width(), 64);
    EXPECT_EQ(r.PartnerLogo()->height(), 24);
    EXPECT_EQ(r.PartnerLogo(), r.PartnerLogo()) << "decoded once";
    EXPECT_TRUE(r.ToString().ends_with("logoIsEmpty: False"));
    EXPECT_TRUE(sync->isLoggedIn);

    auto stored = storedRecord(loginFile());
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_TRUE(stored->apiResponse.success);
    EXPECT_EQ(stored->name, r.name);
    EXPECT_EQ(stored->rawLogo, r.rawLogo);

    // The desktop's web sign-in: a hidden page loads the login address with the partner's header, and the
    // portal's session cookie lands in the web views' jar (in memory).
    ASSERT_FALSE(web().views().empty());
    const auto& signIn = web().views().back()->loads().at(0);
    EXPECT_EQ(signIn.url, server.url("/api/external/partnerauthenticate"));
    EXPECT_EQ(headerOf(signIn, "Authorization"), "Basic aGFyYm91cmxpbmU6SGFyYm91ci1UZXN0LTQ0MTc6eA==");
    EXPECT_EQ(web().cookieHeaderFor(server.url("/catalogue/")), std::string("portal_session=") + SESSION);
    EXPECT_EQ(loginRequests(), 2) << "the login request and the web sign-in";

    // No keyring answers in this program: the record stays, the password does not, and the user is told.
    EXPECT_FALSE(sync->canRememberSignIn());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "This device cannot remember the partner sign-in"));
    expectNowhere(PASSWORD, log);
    expectNowhere("aGFyYm91cmxpbmU6", log); // the Authorization header's value
    expectNowhere(SESSION, log);
}

TEST_F(SyncAPILogin, EveryRoleSignsThePortalsPagesIn) {
    struct Case {
        app::OS os;
        int cookieClearings;
        bool note; // the iOS role cannot clear cookies and says so
    };
    for (const Case& c : {Case{app::OS::Android, 1, false}, Case{app::OS::iOS, 0, true}}) {
        SCOPED_TRACE(app::toString(c.os));
        engine::LogCapture log;
        launch(c.os);
        ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
        EXPECT_EQ(web().cookieClearings(), c.cookieClearings);
        EXPECT_EQ(log.contains(engine::LogLevel::Info, "Cookies not cleared before the web sign-in"), c.note);
        EXPECT_EQ(web().cookieHeaderFor(server.url("/catalogue/")), std::string("portal_session=") + SESSION);
        runFrames(10);
        EXPECT_EQ(web().views().size(), 0U) << "the sign-in view is gone after 0.1 s";
        sync->Logout(nullptr);
    }
}

TEST_F(SyncAPILogin, FailuresGiveTheirTexts) {
    const std::string refused = std::string(app::SyncAPI::REFUSED_RECORD) + " (";
    struct Case {
        const char* name;
        std::optional<test::TestReply> reply; // none: the portal's own (401 for the wrong password)
        std::string message;
        bool signsOut; // the stored login is deleted
    };
    const Case cases[] = {
        {"wrong password", std::nullopt, "Unauthorized", true},
        {"server error", answer(500, "Internal Server Error"), "Internal Server Error", false},
        {"no answer in time", answer(200, "OK", RECORD, 3.0), "Connection timed out", false},
        {"record that is not JSON", answer("<html>welcome</html>"), refused + "the answer is not JSON)",
         false},
        {"logo on another host", answer(R"({"name": "X", "logo": "//evil.example/x.png"})"),
         refused + "the logo is not a path on the portal)", false},
        {"colour that is not a colour", answer(R"({"name": "X", "primaryColor": "blue"})"),
         refused + "a colour is not of the form #RRGGBB)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        setLoginReply(portalLogin);
        launch();
        ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
        ASSERT_TRUE(std::filesystem::exists(loginFile()));
        if (c.reply) {
            setLoginReply(*c.reply);
        }
        sync->loginTimeoutSeconds = 0.5f;

        LoginResult result = login(USER, c.signsOut ? "wrong" : PASSWORD);
        ASSERT_NE(result.record, nullptr);
        EXPECT_FALSE(result.record->apiResponse.success);
        EXPECT_EQ(result.record->apiResponse.message, c.message);
        EXPECT_EQ(result.calls, 1);
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Responce succes: False. " + c.message));
        EXPECT_EQ(std::filesystem::exists(loginFile()), !c.signsOut);
        EXPECT_EQ(sync->isLoggedIn, !c.signsOut);
        EXPECT_EQ(app::LoginObject::loggedIn(sync->loginObject), !c.signsOut)
            << "the previous partner's branding stays unless the portal refused the sign-in";

        sync->Logout(nullptr);
    }
}

TEST_F(SyncAPILogin, WithoutANetworkOrCredentialsNoRequestIsSent) {
    launch();
    engine::Reachability::setOverride(engine::NetworkReachability::NotReachable);
    LoginResult offline = login();
    EXPECT_EQ(offline.record->apiResponse.message, "No internet connection");
    EXPECT_FALSE(offline.record->apiResponse.success);

    engine::Reachability::setOverride(engine::NetworkReachability::ReachableViaLocalNetwork);
    LoginResult empty = login(USER, "");
    EXPECT_EQ(empty.record->apiResponse.message, "Invalid credentials");
    EXPECT_FALSE(empty.record->apiResponse.success);
    EXPECT_EQ(loginRequests(), 0);

    // With a stored record, offline returns it, whatever was typed.
    ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
    engine::Reachability::setOverride(engine::NetworkReachability::NotReachable);
    LoginResult stored = login("someone", "anything");
    ASSERT_TRUE(app::LoginObject::loggedIn(stored.record));
    EXPECT_EQ(stored.record->name, "Harbourline Marine");
}

TEST_F(SyncAPILogin, ALogoThatFailsLeavesTheRecordWithoutOne) {
    struct Case {
        const char* name;
        test::TestReply logo;
    };
    for (const Case& c :
         {Case{"missing", answer(404, "Not Found")}, Case{"not an image", answer("GIF89a no")},
          Case{"too wide", answer(logoPng(3000, 10))}}) {
        SCOPED_TRACE(c.name);
        server.route("/logos/harbourline.png", c.logo);
        launch();
        LoginResult result = login();
        ASSERT_TRUE(app::LoginObject::loggedIn(result.record));
        EXPECT_TRUE(result.record->rawLogo.empty());
        EXPECT_TRUE(result.record->ToString().ends_with("logoIsEmpty: True")) << result.record->ToString();
        EXPECT_EQ(web().views().size(), 1U) << "the web sign-in still runs";

        // Saved with its outcome, so the branding is there at the next launch.
        auto stored = storedRecord(loginFile());
        ASSERT_TRUE(stored) << stored.error();
        EXPECT_TRUE(stored->apiResponse.success);
        sync->Logout(nullptr);
    }
}

TEST_F(SyncAPILogin, ABadLogoKeepsThePartnersPreviousOne) {
    launch();
    ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
    std::vector<unsigned char> before = sync->loginObject->rawLogo;
    ASSERT_FALSE(before.empty());
    server.route("/logos/harbourline.png", answer("\x89PNG\r\n\x1a\n broken"));
    engine::LogCapture log;
    LoginResult again = login();
    ASSERT_TRUE(app::LoginObject::loggedIn(again.record));
    EXPECT_EQ(again.record->rawLogo, before);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "The partner logo was refused"));
}

TEST_F(SyncAPILogin, AWebSignInThatFailsStillDeliversTheLogin) {
    struct Case {
        app::OS os;
        int timeoutFrames; // a sign-in page that never answers ends at the time-out
    };
    for (const Case& c : {Case{app::OS::Windows, 0}, Case{app::OS::Android, 0}, Case{app::OS::Android, 1}}) {
        SCOPED_TRACE(std::string(app::toString(c.os)) + (c.timeoutFrames ? " time-out" : " status 500"));
        engine::LogCapture log;
        setLoginReply([n = 0](const test::TestRequest& r) mutable {
            // The app's own request is answered; the web sign-in page after it is not.
            if (n++ == 0) {
                return portalLogin(r);
            }
            return answer(500, "Internal Server Error");
        });
        launch(c.os, c.timeoutFrames ? Pages::Scripted : Pages::FromPortal);
        sync->webSignInTimeoutSeconds = 2.0f;
        LoginResult result = login();
        ASSERT_TRUE(app::LoginObject::loggedIn(result.record));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "The portal's pages could not be signed in"));
        EXPECT_TRUE(std::filesystem::exists(loginFile())) << "record and credentials are kept";
        runFrames(10);
        EXPECT_EQ(web().views().size(), 0U);
        sync->Logout(nullptr);
    }
}

TEST_F(SyncAPILogin, ANewerLoginReplacesOneStillRunning) {
    launch();
    test::TestReply slow = answer(401, "Unauthorized", "", 1.0);
    setLoginReply([slow](const test::TestRequest& r) {
        return r.header("Authorization") == app::SyncAPI::BasicAuthorization({USER, "wrong"})
                   ? slow
                   : portalLogin(r);
    });
    LoginResult first;
    sync->Login(USER, "wrong", first.callback());
    LoginResult second = login();
    ASSERT_TRUE(app::LoginObject::loggedIn(second.record));
    // Longer than the slow answer takes, had the first request not been ended.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    runUntil([&] { return std::chrono::steady_clock::now() > until; }, 100000);
    EXPECT_EQ(first.calls, 0) << "the replaced callback hears nothing";
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(std::filesystem::exists(loginFile()))
        << "the late refusal of the first request changes nothing";
}

TEST_F(SyncAPILogin, TheStoredLoginIsRestoredOfflineAtTheNextLaunch) {
    launch();
    LoginResult signedIn = login();
    ASSERT_TRUE(app::LoginObject::loggedIn(signedIn.record));

    engine::Reachability::setOverride(engine::NetworkReachability::NotReachable);
    relaunch(app::OS::Android, true);
    LoginResult restored;
    sync->OfflineLogin(restored.callback());
    ASSERT_EQ(restored.calls, 1) << "answered at once";
    ASSERT_TRUE(app::LoginObject::loggedIn(restored.record));
    EXPECT_EQ(restored.record->name, "Harbourline Marine");
    EXPECT_EQ(restored.record->primaryColor, "#0B5FA5");
    EXPECT_EQ(restored.record->rawLogo, signedIn.record->rawLogo);
    EXPECT_FALSE(sync->isLoggedIn) << "signed in only by a login answer";
    EXPECT_EQ(loginRequests(), 2);
}

TEST_F(SyncAPILogin, LogoutForgetsTheRecordTheCredentialsAndThePortalSession) {
    launch();
    ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
    ASSERT_NE(web().cookieCount(), 0U);
    LoginResult out;
    sync->Logout(out.callback());
    ASSERT_EQ(out.calls, 1);
    ASSERT_NE(out.record, nullptr);
    EXPECT_FALSE(out.record->apiResponse.success);
    EXPECT_TRUE(out.record->apiResponse.message.empty());
    EXPECT_FALSE(std::filesystem::exists(loginFile()));
    EXPECT_FALSE(sync->isLoggedIn);
    EXPECT_FALSE(sync->cachedCredentials);
    EXPECT_EQ(web().cookieCount(), 0U);

    LoginResult after;
    sync->OfflineLogin(after.callback());
    EXPECT_EQ(after.calls, 1);
    EXPECT_EQ(after.record, nullptr);
}

TEST(SyncAPIHeader, BasicAuthorizationEncodesTheUtf8Bytes) {
    EXPECT_EQ(app::SyncAPI::BasicAuthorization({"Aladdin", "open sesame"}),
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(app::SyncAPI::BasicAuthorization({"j\xC3\xB8rn", "p\xC3\xA5:ss"}), "Basic asO4cm46cMOlOnNz");
}

} // namespace
