#pragma once

#include "engine/core/Event.h"

namespace engine::ui {

// A control's notification: the bindings the scene builder made, then the listeners added at run time.
// removeAll() removes only the run-time listeners, so a screen that resets its handlers keeps the scene's.
// Only the control (Owner) raises it.
template <class Owner, class... Args> class ControlEvent {
public:
    using Function = typename Sink<Args...>::Function;

    // Scene-builder binding.
    void bind(Function fn) { mBindings.add(std::move(fn)); }

    ListenerToken add(Function fn) { return mRuntime.add(std::move(fn)); }
    template <class T, class R, class... P> void add(T* object, R (T::*method)(P...)) {
        mRuntime.add(object, method);
    }
    void remove(ListenerToken token) { mRuntime.remove(token); }
    template <class T, class R, class... P> void remove(T* object, R (T::*method)(P...)) {
        mRuntime.remove(object, method);
    }
    [[nodiscard]] ScopedConnection connect(Function fn) { return mRuntime.connect(std::move(fn)); }
    void removeAll() { mRuntime.clear(); }

    [[nodiscard]] bool empty() const { return mBindings.empty() && mRuntime.empty(); }

private:
    friend Owner;

    void raise(Args... args) const {
        mBindings.raise(args...);
        mRuntime.raise(args...);
    }

    Signal<Args...> mBindings;
    Signal<Args...> mRuntime;
};

} // namespace engine::ui
