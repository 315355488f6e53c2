#include "app/shared/Singleton.h"

#include "app/shared/EventManager.h"

#include <gtest/gtest.h>

using namespace app;

namespace {

class DataService : public Singleton<DataService> {};

} // namespace

TEST(Singleton, FindsLazilyLogsWhileMissingAndReplacesDestroyedService) {
    engine::Application application;
    application.scenes().createScene("Main");
    engine::LogCapture log;
    EXPECT_EQ(DataService::Instance(), nullptr);
    EXPECT_EQ(DataService::Instance(), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error,
                        "Couldn't find a Singleton of type: DataService, have you added it to the scene?"),
              2);

    engine::Node* n = engine::Node::create("Services");
    n->setActive(false);
    auto* first = n->addComponent<DataService>();
    EXPECT_EQ(DataService::Instance(), nullptr); // not active yet
    n->setActive(true);
    EXPECT_EQ(DataService::Instance(), first);

    auto* second = engine::Node::create("Replacement")->addComponent<DataService>();
    EXPECT_EQ(DataService::Instance(), first); // remembered while it lives
    engine::Node::destroy(n);
    application.runFrame();
    EXPECT_EQ(DataService::Instance(), second);
}

TEST(EventManager, RaisesInSubscriptionOrderAndIgnoresMissingListeners) {
    EventManager::SendDataEvent(EventType::Data, EventStatus::Response, true, ""); // nobody listens
    std::vector<std::string> seen;
    auto a = EventManager::OnDataStatusEvent.connect(
        [&](EventType t, EventStatus s, bool ok, const std::string& m) {
            seen.push_back(std::string("a:") + toString(t) + "/" + toString(s) + "/" +
                           (ok ? "true" : "false") + "/" + m);
        });
    auto b = EventManager::OnDataStatusEvent.connect(
        [&](EventType, EventStatus, bool, const std::string&) { seen.emplace_back("b"); });
    EventManager::SendDataEvent(EventType::AssetbundleData, EventStatus::Initialize, true, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:AssetbundleData/Initialize/true/x", "b"}));
}
