// The splash, the version label, the welcome screen's login state, the start view and the side menu.

#include "app/scenes/UiKit.h"
#include "app/screens/CloseIfSlidedLeftMenu.h"
#include "app/screens/UISplashScreen.h"
#include "app/screens/UIStartView.h"
#include "app/screens/UIVersionText.h"
#include "app/screens/UIWelcomeScreen.h"
#include "app/shared/PartnerPortalLink.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/render/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/app/screens/HubRig.h"

#include <optional>

using namespace hubtest;
using app::UiKit;
using app::UIScreen;

namespace {

// A partner portal in which the partner is signed in.
class SignedInPortal : public engine::Behaviour<SignedInPortal>, public app::PartnerPortalLink {
public:
    [[nodiscard]] bool available() const override { return true; }
    void OfflineLogin(LoginCallback done) override {
        auto login = std::make_shared<app::LoginObject>();
        login->apiResponse.success = true;
        done(login);
    }

private:
    void awake() override { app().publish<app::PartnerPortalLink>(*this, engine::Wins::Last); }
};

} // namespace

TEST(UISplashScreen, WaitsLoadsTheMainSceneFadesAndLeaves) {
    Application app;
    std::optional<std::int64_t> loadedAt;
    app.scenes().registerScene(0, "Splash", [](Scene& scene) {
        Node* n = scene.createRoot("Splash");
        n->addComponent<CanvasGroup>();
        n->addComponent<app::UISplashScreen>()->timeShown = 5.0f;
    });
    app.scenes().registerScene(1, "Main", [&](Scene& scene) {
        scene.createRoot("Main");
        loadedAt = Time::frameCount();
    });
    LogCapture log;
    app.scenes().load(0, LoadMode::Single);
    app.runFrames(290);
    EXPECT_FALSE(loadedAt.has_value()) << "not before five seconds";
    app.runFrames(20);
    ASSERT_TRUE(loadedAt.has_value());
    EXPECT_NEAR(static_cast<double>(*loadedAt), 300.0, 3.0);
    Scene* splash = app.scenes().sceneByBuildIndex(0);
    ASSERT_NE(splash, nullptr);
    auto* group = splash->find("Splash")->getComponent<CanvasGroup>();
    app.runFrames(20);
    EXPECT_LT(group->alpha(), 0.8f);
    EXPECT_GT(group->alpha(), 0.2f);
    app.runFrames(50);
    EXPECT_EQ(app.scenes().sceneByBuildIndex(0), nullptr) << "gone about a second after the load";
    EXPECT_NE(app.scenes().sceneByBuildIndex(1), nullptr);
    EXPECT_TRUE(log.contains("Splash done"));
}

TEST(UIVersionText, ReadsVersionThenTheAppsVersion) {
    Application app;
    app.scenes().createScene("Label");
    Node* n = Node::create("Version");
    n->addComponent<RectTransform>();
    auto* text = n->addComponent<Text>();
    n->addComponent<app::UIVersionText>();
    EXPECT_EQ(text->text, "VERSION " + SystemInfo::appVersion());
}

namespace {

class WelcomeAndMenuTest : public HubRig {};

} // namespace

TEST_F(WelcomeAndMenuTest, TheLoginStateShowsItsButtonsOnlyWithAPortal) {
    // A real welcome screen in place of the plain one, with its buttons.
    Node* screenNode = &UiKit::fill(canvasNode, "Welcome")->node();
    screenNode->addComponent<CanvasGroup>();
    auto* screen = screenNode->addComponent<app::UIWelcomeScreen>();
    Node* login = Node::create("Login", screenNode);
    Node* logout = Node::create("Logout", screenNode);
    Node* share = Node::create("Share", screenNode);
    screen->loginButton = login;
    screen->logoutButton = logout;
    screen->shareButton = share;
    int calls = 0;
    auto token = hub->OnLoggedIn.add([&](app::LoginRecord) { ++calls; });
    screen->Init();
    screen->Init(); // subscribes once
    hub->RequestLoggedInCallback();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(login->activeSelf()) << "without a portal nobody can sign in";
    EXPECT_FALSE(logout->activeSelf());

    Node::create("Portal")->addComponent<SignedInPortal>();
    app::PartnerPortalLink::of(app).OfflineLogin([this](app::LoginRecord r) { hub->LoggedIn(std::move(r)); });
    EXPECT_FALSE(login->activeSelf());
    EXPECT_TRUE(logout->activeSelf());
    EXPECT_TRUE(share->activeSelf());
    hub->LoggedIn(nullptr);
    EXPECT_TRUE(login->activeSelf());
    EXPECT_FALSE(logout->activeSelf());
    EXPECT_FALSE(share->activeSelf());
    hub->OnLoggedIn.remove(token);
}

TEST_F(WelcomeAndMenuTest, TheMenuSlidesOnceAndASwipeToTheLeftClosesIt) {
    Screen::setSize(1000, 1800); // a phone upright: the menu and the slide take 0.75 of the width
    app.runFrame();
    menu->InstaHide();
    float w = menu->menuWidth();
    EXPECT_NEAR(w, 0.75f * UIScreen::rootCanvasWidth(menu->node()), 1e-3f);
    EXPECT_FLOAT_EQ(menu->getComponent<RectTransform>()->anchoredPosition().x, -w)
        << "hidden off the left edge";
    menu->OpenSideMenu();
    menu->OpenSideMenu(); // ignored while sliding
    app.runFrames(40);
    EXPECT_TRUE(menu->isOpen);
    EXPECT_FLOAT_EQ(menu->getComponent<RectTransform>()->anchoredPosition().x, 0.0f);
    EXPECT_NEAR(welcome->getComponent<RectTransform>()->anchoredPosition().x, w, 1e-3f)
        << "the current screen was pushed aside once, by the menu's width";

    // The scroll content pulled more than 40 units to the left closes it with the animation.
    Node* view = &rect(&menu->node(), "Entries", {200, 400})->node();
    view->addComponent<Image>();
    auto* scroll = view->addComponent<ScrollRect>();
    scroll->content = rect(view, "List", {200, 400});
    view->addComponent<app::CloseIfSlidedLeftMenu>();
    scroll->content->setAnchoredPosition({-39, 0});
    app.runFrame();
    EXPECT_TRUE(menu->isOpen);
    scroll->content->setAnchoredPosition({-41, 0});
    app.runFrame();
    EXPECT_FALSE(menu->isOpen);
    EXPECT_TRUE(menu->isInTransition);
    app.runFrames(40);
    EXPECT_FLOAT_EQ(welcome->getComponent<RectTransform>()->anchoredPosition().x, 0.0f);
    Screen::setSize(1280, 720);
}

TEST_F(WelcomeAndMenuTest, ChoosingARAndCancellingSwapTheStartViewsPanels) {
    Node* start = &UiKit::fill(&product->node(), "Start")->node();
    auto* view = start->addComponent<app::UIStartView>();
    view->productView = product;
    view->preChoiceObject = Node::create("Pre", start);
    view->postChoiceObject = Node::create("Post", start);
    view->OnSelectedAR();
    EXPECT_FALSE(view->preChoiceObject->activeSelf());
    EXPECT_TRUE(view->postChoiceObject->activeSelf());
    view->Cancel();
    EXPECT_TRUE(view->preChoiceObject->activeSelf());
    EXPECT_FALSE(view->postChoiceObject->activeSelf());
}
