#pragma once

#include "engine/core/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Application;

// A loaded scene: its root nodes in order. Nodes created while it is the active scene become its roots.
class Scene {
public:
    Scene(int buildIndex, std::string name) : mBuildIndex(buildIndex), mName(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    [[nodiscard]] int buildIndex() const { return mBuildIndex; }
    [[nodiscard]] const std::string& name() const { return mName; }
    [[nodiscard]] std::vector<Node*> roots() const;
    [[nodiscard]] std::size_t rootCount() const { return mRoots.size(); }
    // The application whose scene manager holds this scene.
    [[nodiscard]] Application& application() const { return *mApplication; }

    // Makes a detached tree a root of this scene; awakens it when active.
    Node* adoptRoot(std::unique_ptr<Node> node);
    Node* createRoot(std::string name);

    // First node with that name active in the hierarchy, pre-order.
    [[nodiscard]] Node* find(std::string_view name) const;
    // First component of type T (or derived) on a node active in the hierarchy, pre-order.
    template <class T> T* findFirst() const;

private:
    friend class Node;
    friend class SceneManager;
    friend class Lifecycle;

    std::unique_ptr<Node> releaseRoot(Node* node);
    void insertRoot(std::unique_ptr<Node> node, int index = -1);
    int rootIndex(const Node* node) const;

    int mBuildIndex;
    std::string mName;
    Application* mApplication = nullptr;
    std::vector<std::unique_ptr<Node>> mRoots;
};

template <class T> T* Scene::findFirst() const {
    for (const auto& root : mRoots) {
        if (auto* t = root->getComponentInChildren<T>(false)) {
            return t;
        }
    }
    return nullptr;
}

} // namespace engine
