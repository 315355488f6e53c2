#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Scene;

// A scene node: name, own active flag, parent and ordered children, a transform and components. Nodes that
// belong to a loaded scene live (their components get the lifecycle); detached nodes are templates.
class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() override;

    std::string name;
    Transform transform{*this};

    // A new root node in the active scene.
    static Node* create(std::string name);
    // A new child of parent (keeps local placement zero).
    static Node* create(std::string name, Node* parent);
    // A node outside every scene, for templates.
    static std::unique_ptr<Node> createDetached(std::string name);

    [[nodiscard]] bool activeSelf() const { return mActive; }
    [[nodiscard]] bool activeInHierarchy() const;
    // Runs the subtree's enable or disable hooks at once when activeInHierarchy changes.
    void setActive(bool active);

    [[nodiscard]] Node* parent() const { return mParent; }
    [[nodiscard]] Scene* scene() const { return mScene; }
    [[nodiscard]] Node* root();
    // Moves the node under parent (nullptr: a root of its scene, or of the active scene). keepWorld keeps the
    // world placement, otherwise the local values stay.
    void setParent(Node* parent, bool keepWorld = true);
    // Takes ownership of a detached node as a new child.
    Node* adopt(std::unique_ptr<Node> child, bool keepWorld = false);
    // Gives up a child, which becomes detached (no lifecycle) with its subtree.
    std::unique_ptr<Node> release(Node* child);

    [[nodiscard]] std::size_t childCount() const { return mChildren.size(); }
    [[nodiscard]] Node* child(std::size_t index) const;
    [[nodiscard]] std::vector<Node*> children() const;
    [[nodiscard]] int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    // A descendant by a path of child names relative to this node ("Pedestal/Azimuth/Elevation").
    [[nodiscard]] Node* find(std::string_view path) const;
    // The first descendant (pre-order, this node first) with that name.
    [[nodiscard]] Node* findInChildren(std::string_view name, bool includeInactive = true);
    // Path of names from ancestor (exclusive) down to this node.
    [[nodiscard]] std::string pathFrom(const Node* ancestor) const;
    [[nodiscard]] bool isChildOf(const Node* ancestor) const;

    template <class T, class... A> T* addComponent(A&&... args);
    Component* addComponent(std::unique_ptr<Component> component);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false);
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false);
    template <class T> T* getComponentInParent();
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    [[nodiscard]] bool isPendingDestroy() const { return mPendingDestroy; }

    // Deep copy of a template (or of a live node) with its components; references inside the copied tree
    // point to the copies. The copy keeps the template's name and own active flag.
    static Node* instantiate(const Node& original, Node* parent);
    static Node* instantiate(const Node& original, Vec3 position, const Quat& rotation);
    static Node* instantiate(const Node& original, Node* parent, Vec3 position, const Quat& rotation);
    static std::unique_ptr<Node> cloneDetached(const Node& original);

    // Deferred to the frame's next destruction point (after delay seconds, if given).
    static void destroy(Node* node, float delay = 0.0f);
    static void destroy(Component* component);
    // Destroys at once; for scene teardown and tests, never during a frame's callbacks.
    static void destroyImmediate(Node* node);

    // Pre-order walk of the subtree.
    template <class F> void visit(F&& f, bool includeInactive = true);

private:
    friend class Lifecycle;
    friend class Scene;
    friend class Transform;

    void attachTo(Node* parent, Scene* scene);
    void setSceneRecursive(Scene* scene);
    std::unique_ptr<Node> detachFromParent();
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly);

    bool mActive = true;
    bool mPendingDestroy = false;
    Node* mParent = nullptr;
    Scene* mScene = nullptr;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
};

template <class T, class... A> T* Node::addComponent(A&&... args) {
    return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T> T* Node::getComponent() const {
    for (const auto& c : mComponents) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> Node::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : mComponents) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T> void Node::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) {
    if (!includeInactive && !activeInHierarchy()) {
        return;
    }
    for (const auto& c : mComponents) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) {
                return;
            }
        }
    }
    for (const auto& child : mChildren) {
        child->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) {
            return;
        }
    }
}

template <class T> T* Node::getComponentInChildren(bool includeInactive) {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> Node::getComponentsInChildren(bool includeInactive) {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* Node::getComponentInParent() {
    for (Node* n = this; n != nullptr; n = n->mParent) {
        if (auto* t = n->getComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

template <class F> void Node::visit(F&& f, bool includeInactive) {
    if (!includeInactive && !mActive) {
        return;
    }
    f(*this);
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        mChildren[i]->visit(f, includeInactive);
    }
}

} // namespace engine

#include "engine/core/Component.h"
