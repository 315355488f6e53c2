#pragma once

#include "engine/core/Application.h"
#include "engine/core/Component.h"

#include <cstddef>

namespace engine {

// A scene-wide component's static `Instance`: reads like a pointer to "the" T of the running application,
// held there weakly, so it reads null once that component is destroyed and nothing carries over to the
// next application. The component publishes itself where its behaviour says (usually in awake); the rule
// says who wins when several do.
//
//     static inline engine::Published<Radome, engine::Wins::Last> Instance;
//     void Radome::awake() { Instance.publish(*this); }
//     if (Radome* r = Radome::Instance) { ... }
template <class T, Wins Rule = Wins::Last> class Published {
public:
    [[nodiscard]] T* get() const {
        Application* app = Application::tryCurrent();
        return app != nullptr ? app->instance<T>() : nullptr;
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

    template <class C> void publish(C& component) const {
        component.app().template publish<T>(component, Rule);
    }
    // Forgets the component if it is the published one (its onDestroy, as "if Instance is this: none").
    void withdraw(const T& component) const {
        if (Application* app = Application::tryCurrent()) {
            app->withdraw<T>(&component);
        }
    }
    // "Instance = none": forgets whichever one is published.
    void clear() const {
        if (Application* app = Application::tryCurrent()) {
            app->withdraw<T>();
        }
    }
    // The published one, or else the first active T in the loaded scenes, which is then remembered.
    [[nodiscard]] T* findOrLookUp() const {
        Application* app = Application::tryCurrent();
        if (app == nullptr) {
            return nullptr;
        }
        if (T* found = app->instance<T>()) {
            return found;
        }
        T* found = app->scenes().findFirst<T>();
        if (found != nullptr) {
            app->publish<T>(*found, Wins::Last);
        }
        return found;
    }

    friend bool operator==(const Published& p, std::nullptr_t) { return p.get() == nullptr; }
};

} // namespace engine
