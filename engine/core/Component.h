#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Application;
class Node;
class Transform;
class Lifecycle;

// Maps the nodes and components of a template to their copies while a node tree is instantiated, so that
// references inside the copied tree point to the copy and references outside stay as they were.
class CloneMap {
public:
    void add(const Object* original, Object* copy) { mMap[original] = copy; }
    template <class T> void remap(T*& ref) const {
        auto it = mMap.find(ref);
        if (it != mMap.end()) {
            ref = static_cast<T*>(it->second);
        }
    }
    template <class T> void remap(std::vector<T*>& refs) const {
        for (auto*& r : refs) {
            remap(r);
        }
    }

private:
    std::unordered_map<const Object*, Object*> mMap;
};

// Behaviour attached to a node. The scene calls the lifecycle hooks in the frame loop's order: awake (once,
// the first time the node is active in the hierarchy), onEnable, start (once, before the first update),
// fixedUpdate, update, lateUpdate, onApplicationPause, onDisable, onDestroy.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    [[nodiscard]] Node& node() const { return *mNode; }
    // The application whose scene holds this component's node: where it finds its services
    // (app().http(), app().get<AppSettings>()). Off the scenes (a template's component), the running one.
    [[nodiscard]] Application& app() const;
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    // Enabled, on a node active in the hierarchy, and not being destroyed.
    [[nodiscard]] bool isActiveAndEnabled() const;
    [[nodiscard]] bool isPendingDestroy() const;
    [[nodiscard]] std::string typeName() const;

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Runs the routine at once up to its first wait. Refused with a warning (empty handle) while the node is
    // not active in the hierarchy.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    [[nodiscard]] virtual std::unique_ptr<Component> clone() const = 0;
    // Called on the copy after a tree was instantiated.
    virtual void remapReferences(const CloneMap& map) { (void)map; }

private:
    friend class Node;
    friend class Lifecycle;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    Node* mNode = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mStartQueued = false;
    bool mLive = false; // last state told through onEnable/onDisable
    bool mPendingDestroy = false;
    std::uint64_t mSerial = 0;
    std::size_t mIndex = 0;
    bool mRegistered = false;
};

// Base for concrete components: gives them clone() by copy construction.
template <class Derived> class Behaviour : public Component {
public:
    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace engine

#include "engine/core/Node.h"

namespace engine {
template <class T> T* Component::getComponent() const {
    return mNode->getComponent<T>();
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return mNode->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent() const {
    return mNode->getComponentInParent<T>();
}
} // namespace engine
