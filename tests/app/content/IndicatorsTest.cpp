#include "app/content/DataHandler.h"
#include "app/content/UIConnectionHandler.h"
#include "app/content/UIDataDownloader.h"
#include "app/content/UILoading.h"
#include "app/content/UILoadingPercentage.h"
#include "app/content/UIOfflineBar.h"
#include "app/content/UIPopupEvents.h"
#include "app/shared/EventManager.h"
#include "app/startup/Main.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using app::EventManager;
using app::EventStatus;
using app::EventType;

namespace {

class IndicatorsTest : public ::testing::Test {
protected:
    Application app;
    Scene* scene = app.scenes().createScene("Indicators");
    app::DataHandler* data = Node::create("DataHandler")->addComponent<app::DataHandler>();

    static ui::Text* label(const char* name) {
        Node* n = Node::create(name);
        n->addComponent<ui::RectTransform>();
        return n->addComponent<ui::Text>();
    }
    static void send(EventType t, EventStatus s, bool ok, const std::string& msg = "") {
        EventManager::SendDataEvent(t, s, ok, msg);
    }
};

} // namespace

TEST_F(IndicatorsTest, TheStartupDisplayFollowsTheSyncAndClosesWhenTheRecordsAreLoaded) {
    ui::Text* text = label("Status");
    Node* background = Node::create("StartupBackground");
    Node* bar = Node::create("LoadingBar");
    auto* display = Node::create("Display")->addComponent<app::UIDataDownloader>();
    display->startupStatusText = text;
    display->startupBackground = background;
    display->startupLoadingbar = bar;
    app.runFrame();

    send(EventType::Server, EventStatus::Initialize, true);
    EXPECT_EQ(text->text, "Checking for product updates...");
    EXPECT_TRUE(bar->activeSelf());
    send(EventType::Server, EventStatus::Response, false);
    EXPECT_EQ(text->text, "The catalogue server could not be reached.") << "a refused launch heard nothing";
    EXPECT_FALSE(bar->activeSelf());
    send(EventType::Server, EventStatus::Response, true);
    EXPECT_EQ(text->text, "Server Responded. Downloading Data...");

    data->modelData.resize(12);
    EventManager::XMLDataFinished(true);
    EventManager::LoadingImageData(3, 100, "x");
    EXPECT_EQ(text->text, "Downloading images... 25 %");

    // An empty catalogue keeps the display up and says why.
    std::vector<app::ModelInfo> records = data->modelData;
    data->modelData.clear();
    send(EventType::Data, EventStatus::Response, true);
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(text->text, "The catalogue lists no products yet.");
    data->modelData = records;
    send(EventType::Data, EventStatus::Response, true);
    EXPECT_FALSE(background->activeSelf());
}

TEST_F(IndicatorsTest, PercentTextsHaveAtLeastTwoDigits) {
    struct Case {
        int counter;
        float amount;
        const char* text;
    };
    const Case cases[] = {{0, 12.0f, "Downloading images... 00 %"},
                          {3, 12.0f, "Downloading images... 25 %"},
                          {12, 12.0f, "Downloading images... 100 %"},
                          {2, 0.0f, "Downloading images... 10 %"}}; // no records counted: not a number
    for (const auto& c : cases) {
        EXPECT_EQ(app::UIDataDownloader::imagesText(c.counter, c.amount), c.text);
    }
    EXPECT_EQ(app::UILoadingPercentage::percentLabel(0.4f), "50 %");
    EXPECT_EQ(app::UILoadingPercentage::percentLabel(0.9f), "100 %");
    EXPECT_EQ(app::UILoadingPercentage::percentLabel(0.0f), "00 %");
}

TEST_F(IndicatorsTest, ThePopupRetriesTheLaunchOrLeadsHome) {
    LogCapture log;
    Node* popupNode = Node::create("Popup");
    Node* startupBg = Node::create("StartupVariant", popupNode);
    Node* regularBg = Node::create("RegularVariant", popupNode);
    Node* startupButtons = Node::create("StartupButtons", popupNode);
    Node* regularButtons = Node::create("RegularButtons", popupNode);
    ui::Button* retry = Node::create("Retry", startupButtons)->addComponent<ui::Button>();
    ui::Button* ok = Node::create("Ok", regularButtons)->addComponent<ui::Button>();
    auto* popup = Node::create("PopupEvents")->addComponent<app::UIPopupEvents>();
    popup->popupEvent = popupNode;
    popup->popupMessage = label("Message");
    popup->backgrounds = {startupBg, regularBg};
    popup->buttonParents = {startupButtons, regularButtons};
    popup->dismissPopupButtons = {retry, ok};
    int retries = 0;
    int homes = 0;
    popup->retryLaunch = [&] { ++retries; };
    popup->showWelcomeScreen = [&] { ++homes; };
    popupNode->setActive(false);
    app.runFrame();

    send(EventType::Server, EventStatus::Response, false, app::Main::FIRST_LOGIN_OFFLINE);
    EXPECT_TRUE(popupNode->activeSelf());
    EXPECT_TRUE(startupBg->activeSelf());
    EXPECT_FALSE(regularBg->activeSelf());
    EXPECT_EQ(popup->popupMessage->text, app::Main::FIRST_LOGIN_OFFLINE);
    retry->press();
    EXPECT_FALSE(popupNode->activeSelf());
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(homes, 0);

    const std::pair<EventType, const char*> failures[] = {{EventType::XML, "Server XML Data Error."},
                                                          {EventType::Data, "Local Data Error."}};
    for (auto [type, text] : failures) {
        send(type, EventStatus::Response, false);
        EXPECT_EQ(popup->popupMessage->text, text);
        retry->press();
    }
    EXPECT_EQ(retries, 3) << "each failure's buttons retry once: the old listeners are gone";

    send(EventType::AssetbundleData, EventStatus::Response, false, "timed out");
    EXPECT_TRUE(regularBg->activeSelf());
    EXPECT_EQ(popup->popupMessage->text, "Error downloading: timed out");
    ok->press();
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(retries, 3);

    // A later data event between showing and dismissing cancels the way home.
    send(EventType::AssetbundleData, EventStatus::Response, false, "timed out");
    send(EventType::ModelData, EventStatus::Initialize, true);
    ok->press();
    EXPECT_EQ(homes, 1);
    EXPECT_TRUE(log.contains("Overlay shown: Popup"));
    EXPECT_TRUE(log.contains("Overlay hidden: Popup"));
}

TEST_F(IndicatorsTest, TheOfflineBarComesDownForAWhileAndGoesBackUp) {
    Signal<bool> connection;
    Signal<> home;
    bool online = true;
    Node* barNode = Node::create("OfflineBar");
    auto* rt = barNode->addComponent<ui::RectTransform>();
    rt->setSizeDelta({400, 80});
    rt->setAnchoredPosition({0, 0});
    // Brought to life as a scene would: the fields are set before it awakes.
    Node* holder = Node::create("BarHolder");
    holder->setActive(false);
    auto* bar = holder->addComponent<app::UIOfflineBar>();
    bar->offlineBar = rt;
    bar->header = label("Header");
    bar->infoText = label("Info");
    bar->connectionUpdates = &connection;
    bar->homeViewOpened = &home;
    bar->isOnline = [&] { return online; };
    holder->setActive(true);
    app.runFrame();
    auto y = [&] { return rt->anchoredPosition().y; };

    online = false;
    connection.raise(false);
    app.runFrames(31);
    EXPECT_FLOAT_EQ(y(), -80.0f) << "down in half a second";
    EXPECT_TRUE(bar->isOfflineBarMovedDown);
    EXPECT_EQ(bar->header->text, "You are offline.");
    app.runFrames(170);
    EXPECT_FLOAT_EQ(y(), -80.0f) << "it stays for three seconds";
    app.runFrames(45);
    EXPECT_FLOAT_EQ(y(), 0.0f);
    EXPECT_FALSE(bar->isOfflineBarMovedDown);

    // Only the first offline report moves it.
    connection.raise(false);
    app.runFrames(40);
    EXPECT_FLOAT_EQ(y(), 0.0f);

    // The product texts for an offline picture; a second message while down keeps the bar down its full
    // time and then lets it go up.
    send(EventType::ImageData, EventStatus::Response, true, "SeaTrack 60");
    app.runFrames(31);
    EXPECT_EQ(bar->header->text, "3D model not available offline.");
    app.runFrames(120);
    home.raise();
    EXPECT_EQ(bar->header->text, "You are offline.");
    app.runFrames(150);
    EXPECT_FLOAT_EQ(y(), -80.0f) << "the new message restarted the time";
    app.runFrames(100);
    EXPECT_FLOAT_EQ(y(), 0.0f) << "and the bar still goes up";

    // Online, nothing moves it; disabled, it stays up for good.
    online = true;
    home.raise();
    app.runFrames(40);
    EXPECT_FLOAT_EQ(y(), 0.0f);
    online = false;
    bar->DisableOfflineBar();
    home.raise();
    app.runFrames(40);
    EXPECT_FLOAT_EQ(y(), 0.0f);
}

TEST_F(IndicatorsTest, SpinnerRingsTurnInOppositeDirectionsEachFasterThanTheLast) {
    Node* spinnerNode = Node::create("Spinner");
    auto* spinner = spinnerNode->addComponent<app::UILoading>();
    Node* shown = Node::create("Rings", spinnerNode);
    Node* a = Node::create("A", shown);
    Node* b = Node::create("B", shown);
    spinner->rotatingObjects = {a, b};
    spinner->loadingObject = shown;
    spinner->StartLoading();
    EXPECT_TRUE(shown->activeSelf());
    app.runFrames(30); // half a second
    EXPECT_NEAR(math::deltaAngle(0.0f, a->transform.localEulerAngles().z), -20.0f, 0.1f);
    EXPECT_NEAR(math::deltaAngle(0.0f, b->transform.localEulerAngles().z), 40.0f, 0.1f);
    spinner->StopLoading();
    EXPECT_FALSE(shown->activeSelf());
}

TEST_F(IndicatorsTest, ProductNamesLoseTheWordPrefab) {
    const std::pair<const char*, const char*> cases[] = {{"SeaTrack 60 prefab", "SeaTrack 60"},
                                                         {"  prefabBDU-2 ", "BDU-2"},
                                                         {"prefab", ""},
                                                         {"Plain", "Plain"}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(app::UIConnectionHandler::displayName(in), out);
    }
}
