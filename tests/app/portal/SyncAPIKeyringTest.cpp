// Runs inside a D-Bus session of its own with a keyring daemon (CredentialStoreSession.sh): the partner's
// credentials in a real Secret Service, the background sign-in at the next launch, and sign-outs.

#include "engine/store/CredentialStore.h"
#include "tests/app/portal/PortalFixture.h"

#include <cstdlib>

using namespace portaltest;

namespace {

class SyncAPIKeyring : public PortalFixture {
public:
    SyncAPIKeyring() : PortalFixture(Keyring::Session) {}

    std::optional<std::string> kept(const char* key) {
        auto value = services->credentials().get(key);
        EXPECT_TRUE(value.ok()) << value.error();
        return value.ok() ? *value : std::nullopt;
    }
};

TEST_F(SyncAPIKeyring, TheSignInIsRememberedInTheKeyringAlone) {
    engine::LogCapture log;
    launch();
    ASSERT_TRUE(sync->canRememberSignIn()) << "the wrapper starts a keyring daemon";
    ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
    EXPECT_EQ(kept("username"), USER);
    EXPECT_EQ(kept("password"), PASSWORD);
    EXPECT_FALSE(log.contains("cannot remember"));

    expectNowhere(PASSWORD, log);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(test::filesHolding(home, PASSWORD), std::vector<std::filesystem::path>{});
}

TEST_F(SyncAPIKeyring, TheNextLaunchSignsInAgainInTheBackground) {
    launch();
    ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
    int before = loginRequests();

    engine::LogCapture log;
    relaunch(app::OS::Android, true);
    ASSERT_TRUE(runUntil([&] { return log.contains("GP: "); }));
    EXPECT_TRUE(log.contains("GP: Logged in!"));
    EXPECT_EQ(loginRequests(), before + 2) << "the login and the web sign-in";
    EXPECT_TRUE(sync->isLoggedIn);
    ASSERT_TRUE(sync->cachedCredentials);
    EXPECT_EQ(sync->cachedCredentials->username, USER);
    EXPECT_EQ(web().cookieHeaderFor(server.url("/catalogue/")), std::string("portal_session=") + SESSION);
}

TEST_F(SyncAPIKeyring, AReloginThePortalRefusesSignsOutAndNetworkTroubleDoesNot) {
    struct Case {
        const char* name;
        int status;
        double delay;
        bool signsOut;
    };
    for (const Case& c : {Case{"password changed", 401, 0.0, true}, Case{"server error", 500, 0.0, false},
                          Case{"no answer", 200, 3.0, false}}) {
        SCOPED_TRACE(c.name);
        setLoginReply(portalLogin);
        launch();
        ASSERT_TRUE(app::LoginObject::loggedIn(login().record));

        setLoginReply(answer(c.status,
                             c.status == 401   ? "Unauthorized"
                             : c.status == 500 ? "Internal Server Error"
                                               : "OK",
                             RECORD, c.delay));
        engine::LogCapture log;
        relaunch(app::OS::Windows, false);
        sync->loginTimeoutSeconds = 0.5f;
        sync->node().addComponent<app::GeneralPreparer>();
        ASSERT_TRUE(runUntil([&] { return log.contains("GP: "); }));
        EXPECT_TRUE(log.contains("GP: Not logged in"));
        EXPECT_EQ(std::filesystem::exists(loginFile()), !c.signsOut);
        EXPECT_EQ(kept("username").has_value(), !c.signsOut);
        EXPECT_EQ(kept("password").has_value(), !c.signsOut);

        sync->Logout(nullptr);
    }
}

TEST_F(SyncAPIKeyring, LogoutRemovesTheCredentials) {
    launch();
    ASSERT_TRUE(app::LoginObject::loggedIn(login().record));
    sync->Logout(nullptr);
    EXPECT_FALSE(kept("username").has_value());
    EXPECT_FALSE(kept("password").has_value());
    EXPECT_FALSE(std::filesystem::exists(loginFile()));
}

} // namespace
