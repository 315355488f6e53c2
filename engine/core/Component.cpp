/*
 * Passes what a component is asked to do on to its node or to the lifecycle of its application,
 * and keeps little more than the enabled flag itself. app() picks the application, so enabling and
 * routines on a scene reach the lifecycle of the application that owns that scene.
 */
#include "engine/core/Component.h"

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace engine {

// Only the enabled flag is carried over here: the node pointer and the awake, start and
// registration state keep their defaults, so a copy begins unattached.
Component::Component(const Component& other) : Object(other), mEnabled(other.mEnabled) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return mNode->transform;
}

void Component::setEnabled(bool enabled) {
    if (mEnabled == enabled) {
        return;
    }
    mEnabled = enabled;
    // Off a scene only the flag is stored and no lifecycle is told.
    if (mNode != nullptr && mNode->scene() != nullptr) {
        app().lifecycle().enabledChanged(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return mEnabled && mNode != nullptr && mNode->activeInHierarchy() && !isPendingDestroy();
}

bool Component::isPendingDestroy() const {
    return mPendingDestroy || (mNode != nullptr && mNode->isPendingDestroy());
}

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so free releases it; if it fails, the mangled
    // name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The simple name, without namespaces.
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

Application& Component::app() const {
    if (mNode != nullptr && mNode->scene() != nullptr) {
        return mNode->scene()->application();
    }
    return *Application::current();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return app().lifecycle().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (!handle.empty()) {
        app().lifecycle().stopRoutine(handle.state());
    }
}

void Component::stopAllRoutines() {
    app().lifecycle().stopAllRoutines(*this);
}

} // namespace engine
