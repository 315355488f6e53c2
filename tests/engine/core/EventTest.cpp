/*
 * Checks how listeners are added, called and removed. Signals are raised by anyone, while an owned
 * event is raised by its owner and seen by others as a sink. Listeners are removed by object and
 * method, by token, or by a scoped connection. A raise works on the listeners present when it
 * began, so changes made by a listener take effect with the next raise.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Signal;

// In these tests the short name means the signal that anyone may raise; the owned kind is spelled
// out as engine::Event.
template <class... A> using Event = Signal<A...>;

namespace {

// Recorders write to one shared list, so the order of calls across objects can be compared. The
// list is borrowed and must outlive them.
struct Recorder {
    std::vector<std::string>* out;
    std::string tag;
    void onValue(int v) { out->push_back(tag + std::to_string(v)); }
    // Same signature as onValue, so removal has to compare the method as well as the object.
    void other(int v) { out->push_back(tag + "other" + std::to_string(v)); }
};

} // namespace

TEST(Event, RaiseWithoutListenersDoesNothing) {
    Event<int> e;
    EXPECT_TRUE(e.empty());
    e.raise(1);
}

TEST(Event, ListenersRunInSubscriptionOrderAndDuplicatesRunTwice) {
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    Event<int> e;
    e.add(&a, &Recorder::onValue);
    e.add(&b, &Recorder::onValue);
    // Subscribing twice is allowed and gives two calls, each at its own place in the order.
    e.add(&a, &Recorder::onValue);
    e.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));
}

TEST(Event, RemovalByIdentityRemovesMostRecentOccurrenceOnly) {
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    Event<int> e;
    e.add(&a, &Recorder::onValue);
    e.add(&b, &Recorder::onValue);
    e.add(&a, &Recorder::onValue);
    // Of a, b, a the last entry goes, which leaves a, b. Dropping the first would have given "b2"
    // before "a2".
    e.remove(&a, &Recorder::onValue);
    e.remove(&a, &Recorder::other); // never added: nothing happens
    e.remove(&b, &Recorder::other);
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
}

// Two objects subscribed the same method: removing one object's leaves the other's, whichever came last.
TEST(Event, RemovalByIdentityTellsObjectsOfTheSameMethodApart) {
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    Event<int> e;
    e.add(&a, &Recorder::onValue);
    e.add(&b, &Recorder::onValue);
    e.remove(&a, &Recorder::onValue);
    e.raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"b1"});
    calls.clear();
    e.add(&a, &Recorder::onValue);
    e.remove(&b, &Recorder::onValue);
    e.raise(2);
    EXPECT_EQ(calls, std::vector<std::string>{"a2"});
}

TEST(Event, RemovalByIdentityNeverTouchesTheObject) {
    std::vector<std::string> calls;
    auto gone = std::make_unique<Recorder>(Recorder{&calls, "x"});
    Recorder* raw = gone.get();
    Event<int> e;
    e.add(raw, &Recorder::onValue);
    // From here on raw points to a destroyed object. It may still serve as an address to compare,
    // but nothing may read through it.
    gone.reset();
    e.remove(raw, &Recorder::onValue);
    e.raise(3);
    EXPECT_TRUE(calls.empty());
}

TEST(Event, RaiseUsesSnapshotOfListeners) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared before the first listener so that its lambda can refer to it; the value is set
    // before the raise.
    engine::ListenerToken second;
    engine::ListenerToken first = e.add([&] {
        calls.push_back("first");
        e.remove(second);                        // removed during the raise: still called in it
        e.add([&] { calls.push_back("late"); }); // added during the raise: first called by the next raise
    });
    second = e.add([&] { calls.push_back("second"); });
    e.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // Without this, "first" would run again and add another "late" listener.
    e.remove(first);
    e.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST(Event, ListenerMayReplaceItselfWithoutRunningTheNewOneInTheSameRaise) {
    struct Switch {
        Event<bool>* event;
        std::vector<std::string> calls;
        void initial(bool) {
            // Swaps the handler from inside its own call. The raise in progress keeps to its list,
            // so toggle first hears the second raise.
            calls.emplace_back("initial");
            event->remove(this, &Switch::initial);
            event->add(this, &Switch::toggle);
        }
        void toggle(bool) { calls.emplace_back("toggle"); }
    };
    Event<bool> e;
    Switch s{&e, {}};
    e.add(&s, &Switch::initial);
    e.raise(true);
    e.raise(false);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"initial", "toggle"}));
}

TEST(Event, ScopedConnectionDisconnectsOnDestructionAndSurvivesTheEvent) {
    int calls = 0;
    auto e = std::make_unique<Event<>>();
    {
        engine::ScopedConnection c = e->connect([&] { ++calls; });
        e->raise();
        // A copy does not take over the subscription; otherwise two objects would try to end the
        // same one.
        engine::ScopedConnection copy = c; // copies are empty
        EXPECT_FALSE(copy.connected());
    }
    e->raise();
    EXPECT_EQ(calls, 1);
    engine::ScopedConnection outlives = e->connect([&] { ++calls; });
    // The event goes first here. The connection must notice, because its own destructor runs
    // later, when there is nothing left to disconnect from.
    e.reset();
    EXPECT_FALSE(outlives.connected());
}

namespace {
// An owner of a public event, and the check that nobody else may raise it.
struct Owner {
    // The first template argument names the class allowed to raise; the rest are the values passed
    // to listeners.
    engine::Event<Owner, int> changed;
    void change(int v) { changed.raise(v); }
};
// Asks whether code outside the owner can call raise. An inaccessible call makes the concept false
// instead of stopping the build, so the rule can be tested.
template <class E>
concept Raisable = requires(E& e) {
    e.raise(1);
};
} // namespace

TEST(Event, OnlyTheOwnerRaisesItsEventWhileEveryoneSubscribes) {
    static_assert(!Raisable<engine::Event<Owner, int>>, "an owner's event is raised by its owner only");
    static_assert(Raisable<engine::Signal<int>>);
    Owner owner;
    // Seen as a sink the event still takes subscribers, which is what outside code needs.
    engine::Sink<int>& view = owner.changed;
    std::vector<int> heard;
    engine::ScopedConnection c = view.connect([&](int v) { heard.push_back(v); });
    owner.change(4);
    EXPECT_EQ(heard, std::vector<int>{4});
    EXPECT_FALSE(view.empty());
}

TEST(Event, CopiedEventHasNoListeners) {
    int calls = 0;
    Event<> e;
    e.add([&] { ++calls; });
    // Copying an object that has an event must not make the copy call the listeners of the
    // original.
    Event<> copy = e;
    copy.raise();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(copy.empty());
}
