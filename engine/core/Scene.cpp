/*
 * Owns the root trees of a scene and moves them in and out. adoptRoot brings in a new tree,
 * registers it with the lifecycle and activates it. insertRoot and releaseRoot change just the
 * ownership and the scene pointer, so a tree moved with them is not registered or activated again.
 */
#include "engine/core/Scene.h"

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"

#include <algorithm>

namespace engine {

Scene::~Scene() = default;

// Returns a copy of the list, so callers can loop over it while roots are added or removed; the
// pointers do not own the nodes.
std::vector<Node*> Scene::roots() const {
    std::vector<Node*> out;
    out.reserve(mRoots.size());
    for (const auto& r : mRoots) {
        out.push_back(r.get());
    }
    return out;
}

Node* Scene::adoptRoot(std::unique_ptr<Node> node) {
    Node* n = node.get();
    n->mParent = nullptr;
    mRoots.push_back(std::move(node));
    // The scene must be set before registration and activation, so that code run by them finds the
    // node in its scene.
    n->setSceneRecursive(this);
    auto& lc = mApplication->lifecycle();
    lc.registerTree(*n);
    if (n->activeInHierarchy()) {
        lc.activate(*n);
    }
    return n;
}

Node* Scene::createRoot(std::string name) {
    return adoptRoot(Node::createDetached(std::move(name)));
}

Node* Scene::find(std::string_view name) const {
    for (const auto& r : mRoots) {
        if (Node* n = r->findInChildren(name, false)) {
            return n;
        }
    }
    return nullptr;
}

std::unique_ptr<Node> Scene::releaseRoot(Node* node) {
    auto it = std::find_if(mRoots.begin(), mRoots.end(), [node](const auto& p) { return p.get() == node; });
    if (it == mRoots.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> out = std::move(*it);
    mRoots.erase(it);
    out->setSceneRecursive(nullptr);
    return out;
}

void Scene::insertRoot(std::unique_ptr<Node> node, int index) {
    node->mParent = nullptr;
    Node* n = node.get();
    // With three roots, index 1 inserts before the second, while -1 or 3 appends.
    if (index < 0 || index >= static_cast<int>(mRoots.size())) {
        mRoots.push_back(std::move(node));
    } else {
        mRoots.insert(mRoots.begin() + index, std::move(node));
    }
    n->setSceneRecursive(this);
}

int Scene::rootIndex(const Node* node) const {
    for (std::size_t i = 0; i < mRoots.size(); ++i) {
        if (mRoots[i].get() == node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace engine
