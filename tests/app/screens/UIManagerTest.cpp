#include "app/shared/ColorReferences.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/app/screens/HubRig.h"

using namespace hubtest;
using app::UIScreen;

namespace {

class UIManagerTest : public HubRig {};

// Restores the simulated screen after a test changes it.
struct ScreenSize {
    int w = Screen::width();
    int h = Screen::height();
    ScreenSize(int width, int height) { Screen::setSize(width, height); }
    ~ScreenSize() { Screen::setSize(w, h); }
};

} // namespace

TEST_F(UIManagerTest, StartsOnTheWelcomeScreenWithEveryOtherScreenHidden) {
    EXPECT_EQ(app::UIManager::Instance, hub);
    EXPECT_EQ(hub->currentScreen, welcome);
    EXPECT_EQ(hub->previousScreen, welcome);
    EXPECT_TRUE(welcome->node().activeSelf());
    for (UIScreen* s :
         {static_cast<UIScreen*>(product), login, web, modal, backdrop, static_cast<UIScreen*>(error)}) {
        EXPECT_FALSE(s->node().activeSelf()) << s->node().name;
    }
    EXPECT_TRUE(hub->isWelcomeScreen());
    EXPECT_FALSE(hub->IsProductScreen());
    // Without a partner portal, the restored login is "nobody".
    EXPECT_EQ(hub->loginObject, nullptr);
}

TEST_F(UIManagerTest, ProductViewThenBackTracksTheScreenPairAndLogsEachChange) {
    LogCapture log;
    hub->ShowProductView(false);
    EXPECT_FALSE(carouselCam->node().activeSelf());
    EXPECT_FALSE(wheel->activeSelf());
    EXPECT_TRUE(product->node().activeSelf());
    EXPECT_EQ(hub->currentScreen, welcome) << "the current screen changes only when the fade ends";
    runFade();
    EXPECT_EQ(hub->currentScreen, product);
    EXPECT_EQ(hub->previousScreen, welcome);
    EXPECT_FALSE(welcome->node().activeSelf());
    EXPECT_TRUE(hub->IsProductScreen());
    EXPECT_TRUE(log.contains("Screen: WelcomeScreen -> ProductView"));

    hub->ShowPreviousScreen();
    EXPECT_TRUE(shown(welcome)) << "the previous screen is visible at once";
    EXPECT_NEAR(alphaOf(product), 1.0f - 1.0f / 60.0f, 1e-4f) << "the product view fades out";
    runFade();
    EXPECT_EQ(hub->currentScreen, welcome);
    EXPECT_EQ(hub->previousScreen, product);
    EXPECT_FALSE(product->node().activeSelf());
    EXPECT_TRUE(log.contains("Screen: ProductView -> WelcomeScreen"));

    // A completion for the screen that is already current changes nothing.
    log.clear();
    hub->OnTransitionDone(welcome);
    EXPECT_EQ(hub->previousScreen, product);
    EXPECT_FALSE(log.contains("Screen:"));
}

TEST_F(UIManagerTest, ShowWelcomeScreenBringsTheCarouselBackAndRaisesHomeViewOpened) {
    hub->ShowProductView(false);
    runFade();
    int homeViews = 0;
    auto token = hub->OnHomeViewOpened.add([&] { ++homeViews; });
    hub->ShowWelcomeScreen();
    EXPECT_EQ(homeViews, 1);
    EXPECT_TRUE(carouselCam->node().activeSelf());
    EXPECT_TRUE(wheel->activeSelf());
    EXPECT_FALSE(product->node().activeSelf()) << "the product view goes at once";
    runFade();
    EXPECT_EQ(hub->currentScreen, welcome);
    hub->OnHomeViewOpened.remove(token);
}

TEST_F(UIManagerTest, WebPageFailuresReachTheErrorPanel) {
    struct Case {
        int status;
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {-1, "No internet connection", "No internet connection"},
        {404, "Not Found", "Unfortunately an error occured while loading the page (404)"},
    };
    auto* header = Node::create("Header", &error->node())->addComponent<Text>();
    auto* message = Node::create("Message", &error->node())->addComponent<Text>();
    error->headerText = header;
    error->messageText = message;
    for (const auto& c : cases) {
        hub->OnWebViewDoneLoading(false, c.status, c.message);
        EXPECT_TRUE(hub->showingError);
        EXPECT_TRUE(error->node().activeSelf());
        EXPECT_EQ(header->text, "PROBLEM OCCURRED");
        EXPECT_EQ(message->text, c.shown);
        EXPECT_EQ(hub->currentScreen, welcome) << "the screens stay as they were";
        error->Dismiss();
        EXPECT_FALSE(hub->showingError);
        runFade();
        EXPECT_FALSE(error->node().activeSelf());
    }
}

TEST_F(UIManagerTest, MinimizedShareFollowsTheLayoutAndTheWidthLimit) {
    struct Case {
        int width, height;
        float expected;
    };
    const Case cases[] = {
        {1080, 2340, 800.0f / 1080.0f}, // portrait: 0.75 of the width would exceed 800 pixels
        {1000, 1800, 0.75f},
        {2048, 1536, 0.25f}, // a tablet in landscape
        {4000, 2000, 0.2f},  // 0.25 of a very wide screen is capped too
    };
    for (const auto& c : cases) {
        ScreenSize size(c.width, c.height);
        EXPECT_NEAR(hub->minimizedPositionPercentage(), c.expected, 1e-5f) << c.width << "x" << c.height;
    }
}

TEST_F(UIManagerTest, OverlaysAreTrackedByFlagsAndNeverBecomeCurrent) {
    LogCapture log;
    hub->ShowProductModalView();
    EXPECT_TRUE(hub->showingModalView);
    EXPECT_TRUE(modal->node().activeSelf());
    EXPECT_TRUE(backdrop->node().activeSelf());
    EXPECT_FALSE(hub->isWelcomeScreen()) << "the modal covers the welcome screen";
    EXPECT_FALSE(topGradient->activeSelf()) << "the gradients wait for the fade";
    runFade();
    EXPECT_TRUE(topGradient->activeSelf());
    EXPECT_TRUE(bottomGradient->activeSelf());
    EXPECT_EQ(hub->currentScreen, welcome);
    EXPECT_TRUE(log.contains("Overlay shown: ProductModal"));

    hub->CloseProductSelectionView(false);
    EXPECT_FALSE(hub->showingModalView);
    EXPECT_FALSE(topGradient->activeSelf());
    EXPECT_TRUE(wheel->activeSelf()) << "back on the welcome screen the carousel returns";
    EXPECT_TRUE(log.contains("Overlay hidden: ProductModal"));
    runFade();
    EXPECT_FALSE(modal->node().activeSelf());

    // Closed before the gradients came: they never come.
    hub->ShowProductModalView();
    app.runFrames(10);
    hub->CloseProductSelectionView(true);
    EXPECT_FALSE(wheel->activeSelf()) << "going to the 3D view keeps the carousel off";
    runFade();
    EXPECT_FALSE(topGradient->activeSelf());

    hub->ShowLoginScreen();
    EXPECT_TRUE(hub->isLoginScreenShown);
    EXPECT_TRUE(login->node().activeSelf());
    hub->CloseLoginScreen();
    EXPECT_FALSE(hub->isLoginScreenShown);
    EXPECT_TRUE(log.contains("Overlay shown: LoginScreen"));
    EXPECT_TRUE(log.contains("Overlay hidden: LoginScreen"));
    EXPECT_EQ(hub->currentScreen, welcome);
}

TEST_F(UIManagerTest, IdleFadesTheInterfaceAndStopIdleRestoresItAtOnce) {
    Node* a = Node::create("GroupA", canvasNode);
    Node* b = Node::create("GroupB", canvasNode);
    hub->mainCGs = {a->addComponent<CanvasGroup>(), b->addComponent<CanvasGroup>()};
    hub->OnIdle();
    app.runFrames(6);
    float mid = hub->mainCGs[0]->alpha();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    EXPECT_FLOAT_EQ(hub->mainCGs[1]->alpha(), mid);
    hub->OnStopIdle();
    EXPECT_FLOAT_EQ(hub->mainCGs[0]->alpha(), 1.0f) << "in the same frame";
    app.runFrames(30);
    EXPECT_FLOAT_EQ(hub->mainCGs[0]->alpha(), 1.0f) << "the fade does not resume";

    hub->OnIdle();
    app.runFrames(20); // a quarter of a second and a little more
    EXPECT_FLOAT_EQ(hub->mainCGs[0]->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(hub->mainCGs[1]->alpha(), 0.0f);

    // A pending gradient activation is one of the hub's routines as well.
    hub->OnStopIdle();
    hub->ShowProductModalView();
    hub->OnStopIdle();
    runFade();
    EXPECT_FALSE(topGradient->activeSelf());
}

TEST_F(UIManagerTest, TheModalFromTheWebViewBringsThePreviousScreenBack) {
    hub->OnWebViewDoneLoading(true, 200, "ok");
    app.runFrames(2);
    ASSERT_EQ(hub->currentScreen, web);
    ASSERT_EQ(hub->previousScreen, welcome);
    hub->ShowProductModalView();
    EXPECT_TRUE(hub->showingModalView);
    EXPECT_TRUE(shown(welcome));
    runFade();
    EXPECT_FALSE(web->node().activeSelf()) << "the web view slid off and is hidden";
    EXPECT_EQ(hub->currentScreen, welcome);
    EXPECT_TRUE(modal->node().activeSelf());
}

TEST_F(UIManagerTest, HomeOnTheWelcomeScreenOnlyClosesTheSideMenu) {
    LogCapture log;
    hub->ShowSideMenu();
    app.runFrames(40);
    ASSERT_TRUE(menu->isOpen);
    EXPECT_TRUE(welcome->isMinimized) << "the menu pushed the welcome screen aside";
    hub->Home();
    app.runFrames(40);
    EXPECT_FALSE(menu->isOpen);
    EXPECT_FALSE(welcome->isMinimized);
    EXPECT_FLOAT_EQ(alphaOf(welcome), 1.0f) << "the welcome screen was not shown again";
    EXPECT_FALSE(log.contains("Screen:"));
    EXPECT_TRUE(log.contains("Overlay shown: SideMenu"));
    EXPECT_TRUE(log.contains("Overlay hidden: SideMenu"));

    // From the product view, home slides it away and brings the welcome screen back.
    hub->ShowProductView(false);
    runFade();
    hub->Home();
    runFade();
    EXPECT_EQ(hub->currentScreen, welcome);
    EXPECT_FALSE(product->node().activeSelf());
    EXPECT_TRUE(wheel->activeSelf());
}

TEST_F(UIManagerTest, BackClosesTheTopmostOverlayThenLeavesTheProductView) {
    hub->ShowProductView(false);
    runFade();
    hub->ShowProductModalView();
    hub->ShowError("Broken", "PROBLEM OCCURRED");
    EXPECT_TRUE(hub->Back());
    EXPECT_FALSE(hub->showingError);
    EXPECT_TRUE(hub->showingModalView);
    EXPECT_TRUE(hub->Back());
    EXPECT_FALSE(hub->showingModalView);
    EXPECT_EQ(hub->currentScreen, product);
    EXPECT_TRUE(hub->Back());
    runFade();
    EXPECT_EQ(hub->currentScreen, welcome);
    EXPECT_FALSE(hub->Back()) << "nothing to go back from on the home screen";
}

TEST_F(UIManagerTest, ALoginResultSetsOrClearsThePartnerColour) {
    struct Case {
        bool success;
        std::string colour;
        bool partnerColour;
    };
    const Case cases[] = {{true, "#FF8800", true}, {true, "", false}, {false, "#FF8800", false}};
    app::ColorReferences::Initialize("#00AEEF", "#2B363E", "#323232");
    int raised = 0;
    auto token = hub->OnLoggedIn.add([&](app::LoginRecord) { ++raised; });
    for (const auto& c : cases) {
        auto login = std::make_shared<app::LoginObject>();
        login->apiResponse.success = c.success;
        login->primaryColor = c.colour;
        app::ColorReferences::ClearColorType();
        hub->LoggedIn(login);
        EXPECT_EQ(hub->loginObject, login);
        EXPECT_EQ(!app::ColorReferences::useDefaultColor, c.partnerColour) << c.colour;
    }
    EXPECT_EQ(raised, 3);
    hub->RequestLoggedInCallback();
    EXPECT_EQ(raised, 4);
    // Logging out answers with a failed result, which clears the colour.
    hub->Logout();
    ASSERT_NE(hub->loginObject, nullptr);
    EXPECT_FALSE(hub->loginObject->apiResponse.success);
    EXPECT_TRUE(app::ColorReferences::useDefaultColor);
    hub->OnLoggedIn.remove(token);
}

TEST_F(UIManagerTest, TheSpawnedBurgerButtonSlidesTheCurrentScreen) {
    Node* holder = Node::create("Templates");
    holder->setActive(false);
    RectTransform* burger = rect(holder, "BurgerTemplate", {48, 48});
    burger->node().addComponent<Image>();
    burger->node().addComponent<Button>();
    hub->burgerButton = &burger->node();
    Node* header = rect(&welcome->node(), "Header", {800, 64})->node().parent();

    hub->SpawnBurgerButton(header);
    ASSERT_NE(hub->spawnedBurgerButton, nullptr);
    EXPECT_EQ(hub->spawnedBurgerButton->name, "BURGER");
    EXPECT_EQ(hub->spawnedBurgerButton->parent(), header);
    EXPECT_EQ(hub->spawnedBurgerButton->getComponent<RectTransform>()->anchoredPosition(), Vec2(25, -25));
    hub->spawnedBurgerButton->getComponent<Button>()->press();
    app.runFrames(40);
    EXPECT_TRUE(welcome->isMinimized);
    hub->spawnedBurgerButton->getComponent<Button>()->press();
    app.runFrames(40);
    EXPECT_FALSE(welcome->isMinimized);

    Node* other = Node::create("Other", canvasNode);
    Node* first = hub->spawnedBurgerButton;
    hub->SpawnBurgerButton(other);
    EXPECT_EQ(hub->spawnedBurgerButton, first) << "the same button moves";
    EXPECT_EQ(first->parent(), other);
}
