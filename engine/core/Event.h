#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// A listener added with a lambda is removed with the token it returned.
struct ListenerToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {

// Identity of an (object, member function) pair, compared without ever touching the object, so it can be
// removed after the object is gone.
struct ListenerKey {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};

    bool operator==(const ListenerKey& o) const {
        return object == o.object && type != nullptr && o.type != nullptr && *type == *o.type &&
               method == o.method;
    }

    template <class M> static ListenerKey of(const void* object, M method) {
        static_assert(sizeof(M) <= sizeof(ListenerKey::method));
        ListenerKey key;
        key.object = object;
        key.type = &typeid(M);
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }
};

class ConnectionTarget {
public:
    virtual ~ConnectionTarget() = default;
    virtual void disconnect(std::uint64_t id) = 0;
};

} // namespace detail

// Owns one listener: destroying it (or calling disconnect) removes the listener. Copies are empty, so a
// component that holds connections can still be copied when its node is instantiated.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(std::weak_ptr<detail::ConnectionTarget> target, std::uint64_t id)
        : mTarget(std::move(target)), mId(id) {}
    ~ScopedConnection() { disconnect(); }
    ScopedConnection(const ScopedConnection&) {}
    ScopedConnection& operator=(const ScopedConnection& other) {
        if (this != &other) {
            disconnect();
        }
        return *this;
    }
    ScopedConnection(ScopedConnection&& o) noexcept
        : mTarget(std::move(o.mTarget)), mId(std::exchange(o.mId, 0)) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            disconnect();
            mTarget = std::move(o.mTarget);
            mId = std::exchange(o.mId, 0);
        }
        return *this;
    }

    void disconnect() {
        if (mId != 0) {
            if (auto t = mTarget.lock()) {
                t->disconnect(mId);
            }
            mId = 0;
        }
    }
    [[nodiscard]] bool connected() const { return mId != 0 && !mTarget.expired(); }

private:
    std::weak_ptr<detail::ConnectionTarget> mTarget;
    std::uint64_t mId = 0;
};

// The subscriber's side of a multicast callback list: add, remove, connect, ask whether anyone listens.
// Listeners run synchronously in subscription order. A raise calls the listeners present when it began:
// one added during the raise is first called by the next raise, one removed during the raise is still
// called if its turn has not come yet. A listener added twice is called twice; removing it once removes the
// most recent occurrence. (object, member) pairs are removed by identity without touching the object; a
// lambda returns a token to remove it with. Copying gives a list without listeners, so that a component
// that holds events can be copied when its node is instantiated.
//
// Sink is only ever a view: who may raise is the type that holds it, an Event (its owner) or a Signal
// (whoever holds it). Functions and fields that only listen take a Sink.
template <class... Args> class Sink {
public:
    using Function = std::function<void(Args...)>;

    ListenerToken add(Function fn) { return ListenerToken{list().add(std::move(fn), {})}; }

    template <class T, class R, class... P> void add(T* object, R (T::*method)(P...)) {
        list().add([object, method](Args... args) { (object->*method)(args...); },
                   detail::ListenerKey::of(object, method));
    }

    void remove(ListenerToken token) {
        if (mList && token) {
            mList->disconnect(token.id);
        }
    }

    template <class T, class R, class... P> void remove(T* object, R (T::*method)(P...)) {
        if (mList) {
            mList->removeKey(detail::ListenerKey::of(object, method));
        }
    }

    // The listener lives as long as the returned connection.
    [[nodiscard]] ScopedConnection connect(Function fn) {
        std::uint64_t id = list().add(std::move(fn), {});
        return ScopedConnection(mList, id);
    }

    template <class T, class R, class... P>
    [[nodiscard]] ScopedConnection connect(T* object, R (T::*method)(P...)) {
        return connect([object, method](Args... args) { (object->*method)(args...); });
    }

    [[nodiscard]] bool empty() const { return !mList || mList->entries.empty(); }
    [[nodiscard]] std::size_t size() const { return mList ? mList->entries.size() : 0; }

protected:
    Sink() = default;
    Sink(const Sink&) {}
    Sink& operator=(const Sink&) { return *this; }
    Sink(Sink&&) noexcept = default;
    Sink& operator=(Sink&&) noexcept = default;
    ~Sink() = default;

    void raise(Args... args) const {
        if (!mList || mList->entries.empty()) {
            return;
        }
        auto snapshot = mList->entries;
        for (const auto& entry : snapshot) {
            entry->fn(args...);
        }
    }
    void clear() {
        if (mList) {
            mList->entries.clear();
        }
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        detail::ListenerKey key;
        Function fn;
    };

    struct List : detail::ConnectionTarget {
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t nextId = 1;

        std::uint64_t add(Function fn, detail::ListenerKey key) {
            auto e = std::make_shared<Entry>();
            e->id = nextId++;
            e->key = key;
            e->fn = std::move(fn);
            entries.push_back(std::move(e));
            return entries.back()->id;
        }
        void disconnect(std::uint64_t id) override {
            auto it =
                std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
            if (it != entries.end()) {
                entries.erase(it);
            }
        }
        void removeKey(const detail::ListenerKey& key) {
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                if ((*it)->key == key) {
                    entries.erase(std::next(it).base());
                    return;
                }
            }
        }
    };

    List& list() {
        if (!mList) {
            mList = std::make_shared<List>();
        }
        return *mList;
    }

    std::shared_ptr<List> mList;
};

// A class's public event: everyone subscribes, only Owner raises.
//
//     class ModelManager {
//     public:
//         engine::Event<ModelManager, engine::Node*> OnModelChanged;
//     ...
//     OnModelChanged.raise(ActiveModel); // in ModelManager's own code
template <class Owner, class... Args> class Event : public Sink<Args...> {
    friend Owner;
    using Sink<Args...>::raise;
    using Sink<Args...>::clear;
};

// An event that whoever holds it raises: a class's private notifications, a test's own source.
template <class... Args> class Signal : public Sink<Args...> {
public:
    using Sink<Args...>::raise;
    using Sink<Args...>::clear;
};

} // namespace engine
