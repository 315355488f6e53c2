#pragma once

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Published.h"

#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace app {

// Base of the scene-wide services: Instance() finds the scene's T lazily and remembers it, in the running
// application's instance table, until it is destroyed. It never creates one; while none is there every
// read searches again and logs the error.
template <class T> class Singleton : public engine::Behaviour<T> {
public:
    static T* Instance() {
        T* found = Find();
        if (found == nullptr) {
            engine::Log::error("Couldn't find a Singleton of type: " + simpleName() +
                               ", have you added it to the scene?");
        }
        return found;
    }

    // The same lookup without the error: for parts that also work without the service (the simulation
    // without a viewer around it).
    static T* Find() { return engine::Published<T>{}.findOrLookUp(); }

private:
    static std::string simpleName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> d(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && d ? d.get() : typeid(T).name();
        auto pos = name.rfind("::");
        return pos == std::string::npos ? name : name.substr(pos + 2);
    }
};

} // namespace app
