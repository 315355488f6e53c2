// The login screen against the scripted portal, the partner logo places and the web view screen.

#include "app/portal/DisableWebView.h"
#include "app/portal/LogoChanger.h"
#include "app/portal/UILoginScreen.h"
#include "app/portal/UIWebView.h"
#include "engine/assets/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/web/HeadlessWebView.h"
#include "engine/web/MobileWebView.h"
#include "tests/app/portal/PortalFixture.h"

using namespace portaltest;
using engine::Node;

namespace {

class LoginScreen : public PortalFixture {
public:
    void SetUp() override {
        launch(app::OS::Android);
        Node* n = scene->createRoot("LoginScreen");
        n->addComponent<engine::ui::RectTransform>();
        n->addComponent<engine::ui::CanvasGroup>();
        screen = n->addComponent<app::UILoginScreen>();
        auto field = [&](const char* name) {
            Node* f = Node::create(name, n);
            f->addComponent<engine::ui::RectTransform>();
            return f->addComponent<engine::ui::InputField>();
        };
        screen->usernameInput = field("User");
        screen->passwordInput = field("Password");
        screen->passwordInput->contentType = engine::ui::ContentType::Password;
        screen->statusText = Node::create("Status", n)->addComponent<engine::ui::Text>();
        screen->errorMessage = Node::create("Error", n);
        screen->errorDetail = Node::create("Detail", screen->errorMessage)->addComponent<engine::ui::Text>();
        screen->progress = Node::create("Progress", n);
        screen->rememberNote = Node::create("Note", n);
        screen->signInButton = Node::create("SignIn", n)->addComponent<engine::ui::Button>();
        screen->loggedIn = [this](app::LoginRecord r) { handed.push_back(std::move(r)); };
        screen->closeLoginScreen = [this] { ++closed; };
        screen->Init();
    }

    void type(const std::string& user, const std::string& password) {
        screen->usernameInput->setText(user);
        screen->passwordInput->setText(password);
    }
    bool settled() { return !screen->isLoggingIn; }

    app::UILoginScreen* screen = nullptr;
    std::vector<app::LoginRecord> handed;
    int closed = 0;
};

TEST_F(LoginScreen, OnePressSignsInHandsTheLoginToTheHubAndCloses) {
    EXPECT_EQ(screen->statusText->text, "Sign in");
    EXPECT_FALSE(screen->errorMessage->activeSelf());
    EXPECT_TRUE(screen->rememberNote->activeSelf()) << "no keyring answers in this program";
    type(USER, PASSWORD);
    screen->Login();
    screen->Login(); // a second press while the request runs
    EXPECT_EQ(screen->statusText->text, "Signing in");
    EXPECT_FALSE(screen->usernameInput->interactable());
    EXPECT_FALSE(screen->passwordInput->interactable());
    EXPECT_TRUE(screen->progress->activeSelf());
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_TRUE(app::LoginObject::loggedIn(handed[0]));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(loginRequests(), 2) << "one login request and its web sign-in";
    EXPECT_TRUE(screen->usernameInput->interactable());
    EXPECT_FALSE(screen->progress->activeSelf());

    screen->Init();
    EXPECT_EQ(screen->passwordInput->text(), "") << "the password goes whenever the screen opens";
    EXPECT_EQ(screen->usernameInput->text(), USER);
}

TEST_F(LoginScreen, AFailureKeepsTheUserNameAndTypingClearsIt) {
    engine::LogCapture log;
    type(USER, "wrong");
    screen->Login();
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(screen->statusText->text, "Invalid username or password");
    EXPECT_TRUE(screen->errorMessage->activeSelf());
    EXPECT_EQ(screen->errorDetail->text, app::UILoginScreen::GENERIC_FAILURE);
    EXPECT_EQ(screen->usernameInput->text(), USER);
    EXPECT_TRUE(log.contains("Sign in failed"));
    EXPECT_TRUE(log.contains("Responce succes: False. Unauthorized")) << "the cause goes to the log";

    screen->passwordInput->activate();
    screen->passwordInput->onTextInput("x");
    EXPECT_EQ(screen->statusText->text, "Sign in");
    EXPECT_FALSE(screen->errorMessage->activeSelf());
}

TEST_F(LoginScreen, AnUnusableRecordSaysSo) {
    setLoginReply(answer(R"({"name": ["not", "a", "text"]})"));
    type(USER, PASSWORD);
    screen->Login();
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_EQ(screen->statusText->text, "Invalid username or password");
    EXPECT_EQ(screen->errorDetail->text,
              std::string(app::SyncAPI::REFUSED_RECORD) + " (\"name\" is not a text).");
}

class PartnerLogo : public ::testing::Test {
public:
    engine::Application application;
    engine::Scene* scene = application.scenes().createScene("Main", 1);
    Node* place = scene->createRoot("Logo");
    app::LogoChanger* changer = place->addComponent<app::LogoChanger>();
    engine::Signal<app::LoginRecord> hub;

    void SetUp() override {
        changer->defaultPartnerLogo = Node::create("AppLogo", place);
        changer->partnerLogoLayout = Node::create("PartnerLogoLayout", place);
        Node* image = Node::create("PartnerLogo", changer->partnerLogoLayout);
        changer->partnerLogo = image->addComponent<engine::ui::RawImage>();
        image->addComponent<engine::ui::LayoutElement>()->preferredHeight = 48.0f;
        changer->partnerLogoLayout->setActive(false);
        changer->listenTo(hub);
    }
};

TEST_F(PartnerLogo, APartnersLogoReplacesTheAppsWhileSignedIn) {
    auto login = std::make_shared<app::LoginObject>();
    login->apiResponse.success = true;
    std::string png = logoPng(120, 40);
    login->rawLogo.assign(png.begin(), png.end());
    hub.raise(login);
    EXPECT_FALSE(changer->defaultPartnerLogo->activeSelf());
    EXPECT_TRUE(changer->partnerLogoLayout->activeSelf());
    ASSERT_NE(changer->partnerLogo->texture, nullptr);
    EXPECT_EQ(changer->partnerLogo->texture->width(), 120);
    EXPECT_FLOAT_EQ(changer->partnerLogo->getComponent<engine::ui::LayoutElement>()->preferredWidth, 144.0f);

    for (const app::LoginRecord& out : {app::LoginRecord{}, std::make_shared<app::LoginObject>()}) {
        hub.raise(login);
        hub.raise(out);
        EXPECT_TRUE(changer->defaultPartnerLogo->activeSelf());
        EXPECT_FALSE(changer->partnerLogoLayout->activeSelf());
    }
}

TEST_F(PartnerLogo, ASignInWhoseLogoFailedStillShowsThePartnersPlace) {
    auto login = std::make_shared<app::LoginObject>();
    login->apiResponse.success = true;
    hub.raise(login);
    EXPECT_FALSE(changer->defaultPartnerLogo->activeSelf());
    EXPECT_TRUE(changer->partnerLogoLayout->activeSelf());
    EXPECT_EQ(changer->partnerLogo->texture->width(), 2) << "the texture a logo is decoded into";
}

class WebViewScreen : public PortalFixture {
public:
    void SetUp() override {
        launch(app::OS::Android, Pages::Scripted);
        Node* n = scene->createRoot("WebViewScreen");
        n->addComponent<engine::ui::RectTransform>();
        group = n->addComponent<engine::ui::CanvasGroup>();
        screen = n->addComponent<app::UIWebView>();
        screen->loginScreenShown = [this] { return loginShown; };
        screen->Init();
        sync->webViewRect = screen->rectTransform;
    }
    engine::HeadlessWebView* page() {
        engine::MobileWebView* view = sync->mobileWebView.get();
        return view != nullptr ? static_cast<engine::HeadlessWebView*>(view->page()) : nullptr;
    }

    app::UIWebView* screen = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    bool loginShown = false;
};

TEST_F(WebViewScreen, ThePageFadesWithTheScreenAndClosesWhenItHides) {
    sync->OpenShareWebView(nullptr);
    screen->Show(app::ScreenTransition::None, nullptr, 0.0f, false);
    runFrames(1);
    ASSERT_NE(page(), nullptr);
    screen->Hide(app::ScreenTransition::Fade, nullptr, 0.5f);
    runFrames(15);
    EXPECT_NEAR(page()->opacity(), group->alpha(), 1e-4f);
    EXPECT_GT(page()->opacity(), 0.0f);
    EXPECT_LT(page()->opacity(), 1.0f);
    runFrames(20);
    EXPECT_EQ(sync->mobileWebView.get(), nullptr) << "hidden: the page is closed";
    EXPECT_EQ(web().views().size(), 0U);
}

TEST_F(WebViewScreen, TheLoginOverlayHidesThePageWithoutClosingIt) {
    sync->OpenShareWebView(nullptr);
    screen->Show(app::ScreenTransition::None, nullptr, 0.0f, false);
    loginShown = true;
    screen->Hide(app::ScreenTransition::Fade, nullptr, 0.2f);
    runFrames(20);
    EXPECT_NE(sync->mobileWebView.get(), nullptr);
}

TEST_F(WebViewScreen, ASlidAsideScreenComesBackHomeWhenDisabled) {
    screen->Show(app::ScreenTransition::None, nullptr, 0.0f, false);
    screen->InstantMinimize(300.0f);
    screen->node().setActive(false);
    EXPECT_EQ(screen->rectTransform->anchoredPosition().x, 0.0f);
    EXPECT_EQ(screen->transform().localPosition().x, 0.0f);
}

} // namespace

namespace {

TEST(DisableWebView, LocksThePageButtonsOnTheDesktopRoleWhenAsked) {
    struct Case {
        app::OS os;
        bool disable;
        bool locked;
    };
    for (const Case& c : {Case{app::OS::Windows, true, true}, Case{app::OS::Windows, false, false},
                          Case{app::OS::Android, true, false}}) {
        engine::Application application;
        application.scenes().createScene("Main", 1);
        app::DeviceInfo::Os = c.os;
        auto button = [](const char* name, const char* label) {
            auto* b = Node::create(name)->addComponent<engine::ui::Button>();
            Node::create("Label", &b->node())->addComponent<engine::ui::Text>()->text = label;
            return b;
        };
        auto* disabler = Node::create("DisableWebView")->addComponent<app::DisableWebView>();
        disabler->disableForWindowsDevices = c.disable;
        disabler->catalogueButton = button("Catalogue", "Full catalogue");
        disabler->productDetailsBtn = button("Details", "Product details");
        application.runFrame();
        EXPECT_EQ(disabler->catalogueButton->interactable(), !c.locked);
        auto* label = disabler->productDetailsBtn->node().getComponentInChildren<engine::ui::Text>(true);
        EXPECT_EQ(label->text, c.locked ? "No Details available" : "Product details");
        EXPECT_EQ(disabler->catalogueButton->node().getComponentInChildren<engine::ui::Text>(true)->text,
                  c.locked ? "Catalogue unavailable" : "Full catalogue");
    }
}

} // namespace
