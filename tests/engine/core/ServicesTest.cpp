/*
 * Checks how an application keeps its services and how a published component instance is found.
 * Services and the user component write to a shared log as they go, so the order of teardown can
 * be compared as a list. The Published tests follow one slot through publishing, destruction,
 * withdrawal and a change of application.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Published.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Application;
using engine::Node;

namespace {

using Log = std::vector<std::string>;

// A service that hooks into its application, and one that does not.
struct Hooked {
    Hooked(Application& app, Log* log) : log(log) {
        system = app.addSystem(engine::FrameStep::Layout, [] {});
    }
    ~Hooked() { log->push_back("hooked gone"); }
    Log* log;
    int system = 0;
};
struct Plain {
    explicit Plain(Log* log) : log(log) {}
    ~Plain() { log->push_back("plain gone"); }
    Log* log;
};

// A component that still uses a service when it is destroyed.
struct User : engine::Behaviour<User> {
    Log* log = nullptr;
    void onDestroy() override {
        // Looks the service up during teardown; the short text would appear if the services went
        // before the scenes.
        log->push_back(app().find<Plain>() != nullptr ? "user, plain there" : "user");
    }
};

struct Published : engine::Behaviour<Published> {};
struct FirstWins : engine::Behaviour<FirstWins> {};

} // namespace

TEST(Services, AreKeptUntilTheScenesAreGoneThenGoNewestFirst) {
    // Declared outside the block because the destructors still write to it while the application
    // goes down.
    Log log;
    {
        Application app;
        app.scenes().createScene("Main");
        EXPECT_EQ(app.find<Plain>(), nullptr);
        // Both services are added with the log alone: Hooked also receives the application as its
        // first constructor argument, which Plain does not take.
        app.add<Hooked>(&log);
        Plain& plain = app.add<Plain>(&log);
        EXPECT_EQ(app.find<Plain>(), &plain);
        Node::create("User")->addComponent<User>()->log = &log;
    }
    // The scene's component goes first and still finds Plain; then the services go in reverse
    // order of adding, Plain before Hooked.
    EXPECT_EQ(log, (Log{"user, plain there", "plain gone", "hooked gone"}));
}

TEST(Services, AMissingOneStopsTheProgramNamingIt) {
    Application app;
    // The message goes to the log, which the dying process echoes.
    EXPECT_DEATH(
        {
            engine::Log::setEcho(true);
            (void)app.http();
        },
        "no engine::HttpClient was added");
}

TEST(Services, PublishedInstancesFollowTheirRuleAndReadNullOnceGone) {
    // Static, so both slots outlive the applications below and could show a stale instance if one
    // were kept.
    static const engine::Published<Published, engine::Wins::Last> last;
    static const engine::Published<FirstWins, engine::Wins::First> first;
    {
        Application app;
        app.scenes().createScene("Main");
        auto* a = Node::create("A")->addComponent<Published>();
        auto* b = Node::create("B")->addComponent<Published>();
        last.publish(*a);
        last.publish(*b);
        EXPECT_EQ(last.get(), b);
        auto* f1 = Node::create("F1")->addComponent<FirstWins>();
        auto* f2 = Node::create("F2")->addComponent<FirstWins>();
        first.publish(*f1);
        first.publish(*f2);
        EXPECT_EQ(first.get(), f1);
        // Destroyed at once rather than later, so the next line can already expect null.
        Node::destroyImmediate(&f1->node());
        EXPECT_EQ(first, nullptr) << "a destroyed instance reads as none";
        // With the first instance gone the slot is free again, so even the first-wins rule accepts
        // f2, which it turned down before.
        first.publish(*f2);
        EXPECT_EQ(first.get(), f2);
        last.withdraw(*a); // not the published one: nothing changes
        EXPECT_EQ(last.get(), b);
    }
    Application next;
    EXPECT_EQ(last, nullptr) << "nothing carries over to the next application";
    next.scenes().createScene("Main");
    auto* found = Node::create("C")->addComponent<Published>();
    // Nothing was published in this application, so the component can only come from the search.
    EXPECT_EQ(last.findOrLookUp(), found) << "the lazy form searches the scenes";
}
