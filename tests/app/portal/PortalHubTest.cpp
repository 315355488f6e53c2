// The portal with the navigation hub: the stored login restored at launch and the partner colour in the
// palette, a sign-in through the login overlay, sign-out, and a page on the web view screen whose "close"
// brings the screen before it back.

#include "app/portal/LoginFile.h"
#include "app/portal/UILoginScreen.h"
#include "app/portal/UIWebView.h"
#include "app/shared/ColorReferences.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/web/HeadlessWebView.h"
#include "engine/web/MobileWebView.h"
#include "tests/app/portal/PortalFixture.h"
#include "tests/app/screens/HubRig.h"

using namespace portaltest;

namespace {

const engine::Color PARTNER_BLUE = engine::math::rgba8(0x0B, 0x5F, 0xA5);

class PortalHub : public hubtest::HubRig, public PortalEnvironment {
public:
    PortalHub() {
        app::DeviceInfo::Os = app::OS::Android;
        app::ColorReferences::Initialize("#00AEEF", "#2B363E", "#323232");
        app.add<engine::HttpClient>();
        app.add<app::AppSettings>();
        addPortalServices(app, app::OS::Android, Pages::FromPortal);
        engine::Node* node = engine::Node::create("SyncAPI");
        node->addComponent<app::DesktopWebViewAPI>();
        sync = node->addComponent<app::SyncAPI>();
    }
    ~PortalHub() override {
        app.get<engine::HttpClient>().abortAll();
        app.scenes().unloadAll();
    }

    // The overlay and the web view screen as the scene builds them, in the plain screens' places.
    void SetUp() override {
        if (storedLogin) {
            ASSERT_TRUE(engine::fs::writeAtomic(loginFile(), app::LoginFile::serialize(*storedLogin)));
        }
        HubRig::SetUp();
        loginScreen = hubtest::makeScreen<app::UILoginScreen>(canvasNode, "PortalLogin");
        for (auto** field : {&loginScreen->usernameInput, &loginScreen->passwordInput}) {
            *field = engine::Node::create("Field", &loginScreen->node())->addComponent<engine::ui::InputField>();
        }
        loginScreen->statusText =
            engine::Node::create("Status", &loginScreen->node())->addComponent<engine::ui::Text>();
        loginScreen->loggedIn = [this](app::LoginRecord r) { hub->LoggedIn(std::move(r)); };
        loginScreen->closeLoginScreen = [this] { hub->CloseLoginScreen(); };
        loginScreen->node().setActive(false);
        hub->loginScreen = loginScreen;
        webScreen = hubtest::makeScreen<app::UIWebView>(canvasNode, "PortalWebView");
        webScreen->loginScreenShown = [this] { return hub->isLoginScreenShown; };
        webScreen->node().setActive(false);
        hub->webViewScreen = webScreen;
        webScreen->Init();
        sync->setWebViewRect(webScreen->rectTransform);
    }

    static bool partnerColoured() {
        app::SatcomColor primary = app::ColorReferences::GetColor(app::ColorType::primaryColor);
        return !app::ColorReferences::useDefaultColor &&
               glm::all(glm::epsilonEqual(primary.color, PARTNER_BLUE, 1.0f / 255.0f));
    }

    std::shared_ptr<app::LoginObject> storedLogin;
    app::SyncAPI* sync = nullptr;
    app::UILoginScreen* loginScreen = nullptr;
    app::UIWebView* webScreen = nullptr;
};

class PortalHubRestored : public PortalHub {
public:
    PortalHubRestored() {
        storedLogin = std::make_shared<app::LoginObject>();
        storedLogin->apiResponse = {true, RECORD};
        storedLogin->name = "Harbourline Marine";
        storedLogin->primaryColor = "#0B5FA5";
        engine::Reachability::setOverride(engine::NetworkReachability::NotReachable);
    }
};

TEST_F(PortalHubRestored, TheStoredLoginColoursTheAppAtLaunchAndLogoutClearsIt) {
    ASSERT_TRUE(app::LoginObject::loggedIn(hub->loginObject)) << "restored offline at the hub's start";
    EXPECT_EQ(hub->loginObject->name, "Harbourline Marine");
    EXPECT_TRUE(partnerColoured());

    hub->Logout();
    EXPECT_FALSE(app::LoginObject::loggedIn(hub->loginObject));
    EXPECT_TRUE(app::ColorReferences::useDefaultColor) << "the app's own colours come back";
    EXPECT_FALSE(std::filesystem::exists(loginFile()));
}

TEST_F(PortalHub, ASignInThroughTheOverlayColoursTheAppAndClosesIt) {
    EXPECT_FALSE(partnerColoured());
    hub->ShowLoginScreen();
    runFade();
    loginScreen->usernameInput->setText(USER);
    loginScreen->passwordInput->setText(PASSWORD);
    loginScreen->Login();
    ASSERT_GT(runUntil([&] { return !loginScreen->isLoggingIn; }, 3000), 0);
    EXPECT_TRUE(app::LoginObject::loggedIn(hub->loginObject));
    EXPECT_TRUE(partnerColoured());
    EXPECT_FALSE(hub->isLoginScreenShown);
    runFade();
    EXPECT_FALSE(loginScreen->node().activeSelf());
}

TEST_F(PortalHub, APagesCloseBringsTheScreenBeforeItBackAndClosesThePage) {
    for (app::OS os : {app::OS::Android, app::OS::Windows}) {
        SCOPED_TRACE(app::toString(os));
        app::DeviceInfo::Os = os;
        hub->ShowWebView(app::WebPage::Share, "");
        ASSERT_GT(runUntil([&] { return hub->currentScreen == webScreen; }, 3000), 0);
        engine::MobileWebView* view = sync->mobileWebView.get();
        ASSERT_NE(view, nullptr);
        static_cast<engine::HeadlessWebView*>(view->page())->navigateFromPage("showcase://close");
        runUntil([&] { return hub->currentScreen == welcome && sync->mobileWebView.get() == nullptr; }, 600);
        EXPECT_EQ(hub->currentScreen, welcome);
        EXPECT_EQ(sync->mobileWebView.get(), nullptr) << "the page goes with its screen";
    }
}

} // namespace
