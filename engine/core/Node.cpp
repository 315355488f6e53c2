// Scene nodes. Sections: creation and activation; the hierarchy (parenting, siblings, lookup by name and
// path); components; instantiation (deep copy with references remapped into the copy); destruction.

#include "engine/core/Node.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <algorithm>

namespace engine {

// --- creation and activation ------------------------------------------------------------------------

Node::Node(std::string nodeName) : name(std::move(nodeName)) {}

Node::~Node() {
    // Children first, then components, so a component's destructor still sees a whole node.
    mChildren.clear();
    mComponents.clear();
}

namespace {
// Roots made without a scene named go to the running application's active scene.
Scene* activeScene() {
    return Application::current()->scenes().activeScene();
}
Lifecycle& lifecycleOf(const Scene& scene) {
    return scene.application().lifecycle();
}
} // namespace

Node* Node::create(std::string nodeName) {
    return activeScene()->createRoot(std::move(nodeName));
}

Node* Node::create(std::string nodeName, Node* parent) {
    if (parent == nullptr) {
        return create(std::move(nodeName));
    }
    return parent->adopt(createDetached(std::move(nodeName)));
}

std::unique_ptr<Node> Node::createDetached(std::string nodeName) {
    return std::make_unique<Node>(std::move(nodeName));
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n != nullptr; n = n->mParent) {
        if (!n->mActive) {
            return false;
        }
    }
    return true;
}

void Node::setActive(bool active) {
    if (mActive == active) {
        return;
    }
    bool was = activeInHierarchy();
    mActive = active;
    bool now = activeInHierarchy();
    if (mScene == nullptr || was == now) {
        return;
    }
    if (now) {
        lifecycleOf(*mScene).activate(*this);
    } else {
        lifecycleOf(*mScene).deactivate(*this);
    }
}

Node* Node::root() {
    Node* n = this;
    while (n->mParent != nullptr) {
        n = n->mParent;
    }
    return n;
}

// --- the hierarchy ----------------------------------------------------------------------------------

void Node::setSceneRecursive(Scene* scene) {
    visit([scene](Node& n) { n.mScene = scene; });
}

std::unique_ptr<Node> Node::detachFromParent() {
    if (mParent != nullptr) {
        auto& siblings = mParent->mChildren;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
        std::unique_ptr<Node> self = std::move(*it);
        siblings.erase(it);
        mParent = nullptr;
        return self;
    }
    if (mScene != nullptr) {
        return mScene->releaseRoot(this);
    }
    return nullptr;
}

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == mParent && (parent != nullptr || mScene != nullptr)) {
        return;
    }
    if (parent == this || (parent != nullptr && parent->isChildOf(this))) {
        Log::error("Node::setParent(): '" + name + "' cannot become a child of itself or of its descendants");
        return;
    }
    Vec3 worldPos = transform.position();
    Quat worldRot = transform.rotation();
    Vec3 worldScale = transform.lossyScale();
    bool was = activeInHierarchy();
    Scene* oldScene = mScene;

    std::unique_ptr<Node> self = detachFromParent();
    if (!self) {
        Log::error("Node::setParent(): '" + name + "' is a detached node owned elsewhere; use adopt()");
        return;
    }
    Scene* newScene = nullptr;
    if (parent != nullptr) {
        newScene = parent->mScene;
        mParent = parent;
        parent->mChildren.push_back(std::move(self));
    } else {
        newScene = oldScene != nullptr ? oldScene : activeScene();
        newScene->insertRoot(std::move(self));
    }
    if (keepWorld) {
        transform.setPosition(worldPos);
        transform.setRotation(worldRot);
        Vec3 parentScale = parent != nullptr ? parent->transform.lossyScale() : Vec3(1.0f);
        transform.setLocalScale(worldScale / glm::max(glm::abs(parentScale), Vec3(1e-12f)) *
                                glm::sign(parentScale));
    }
    setSceneRecursive(newScene);
    if (newScene != nullptr && oldScene == nullptr) {
        lifecycleOf(*newScene).registerTree(*this);
    }
    bool now = activeInHierarchy();
    if (newScene != nullptr) {
        if (now && (!was || oldScene == nullptr)) {
            lifecycleOf(*newScene).activate(*this);
        } else if (!now && was && oldScene != nullptr) {
            lifecycleOf(*newScene).deactivate(*this);
        }
    }
}

Node* Node::adopt(std::unique_ptr<Node> child, bool keepWorld) {
    Node* c = child.get();
    Vec3 worldPos = c->transform.localPosition();
    Quat worldRot = c->transform.localRotation();
    c->mParent = this;
    mChildren.push_back(std::move(child));
    if (keepWorld) {
        c->transform.setPosition(worldPos);
        c->transform.setRotation(worldRot);
    }
    c->setSceneRecursive(mScene);
    if (mScene != nullptr) {
        lifecycleOf(*mScene).registerTree(*c);
        if (c->activeInHierarchy()) {
            lifecycleOf(*mScene).activate(*c);
        }
    }
    return c;
}

std::unique_ptr<Node> Node::release(Node* child) {
    auto it =
        std::find_if(mChildren.begin(), mChildren.end(), [child](const auto& p) { return p.get() == child; });
    if (it == mChildren.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> out = std::move(*it);
    mChildren.erase(it);
    out->mParent = nullptr;
    out->setSceneRecursive(nullptr);
    return out;
}

Node* Node::child(std::size_t index) const {
    return index < mChildren.size() ? mChildren[index].get() : nullptr;
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(mChildren.size());
    for (const auto& c : mChildren) {
        out.push_back(c.get());
    }
    return out;
}

int Node::siblingIndex() const {
    if (mParent != nullptr) {
        const auto& s = mParent->mChildren;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i].get() == this) {
                return static_cast<int>(i);
            }
        }
    } else if (mScene != nullptr) {
        return mScene->rootIndex(this);
    }
    return 0;
}

void Node::setSiblingIndex(int index) {
    if (mParent == nullptr) {
        if (mScene != nullptr) {
            auto self = mScene->releaseRoot(this);
            mScene->insertRoot(std::move(self), index);
        }
        return;
    }
    auto& s = mParent->mChildren;
    int current = siblingIndex();
    auto self = std::move(s[static_cast<std::size_t>(current)]);
    s.erase(s.begin() + current);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, std::move(self));
}

void Node::setAsLastSibling() {
    std::size_t count = mParent != nullptr ? mParent->mChildren.size() : (mScene ? mScene->rootCount() : 1);
    setSiblingIndex(static_cast<int>(count) - 1);
}

Node* Node::find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current != nullptr) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        const Node* next = nullptr;
        for (const auto& c : current->mChildren) {
            if (c->name == part) {
                next = c.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<Node*>(current);
}

Node* Node::findInChildren(std::string_view wanted, bool includeInactive) {
    if (!includeInactive && !mActive) {
        return nullptr;
    }
    if (name == wanted) {
        return this;
    }
    for (const auto& c : mChildren) {
        if (Node* found = c->findInChildren(wanted, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

std::string Node::pathFrom(const Node* ancestor) const {
    std::string path;
    for (const Node* n = this; n != nullptr && n != ancestor; n = n->mParent) {
        path = path.empty() ? n->name : n->name + "/" + path;
    }
    return path;
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* n = mParent; n != nullptr; n = n->mParent) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

// --- components -------------------------------------------------------------------------------------

Component* Node::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->mNode = this;
    mComponents.push_back(std::move(component));
    if (mScene != nullptr) {
        auto& lc = lifecycleOf(*mScene);
        lc.registerComponent(*c);
        lc.awakeAndEnable(*c);
    }
    return c;
}

// --- instantiation ---------------------------------------------------------------------------------------

namespace {

std::unique_ptr<Node> copyTree(const Node& original, CloneMap& map, std::vector<Component*>& copies) {
    auto copy = Node::createDetached(original.name);
    map.add(&original, copy.get());
    copy->transform.copyLocalFrom(original.transform);
    if (!original.activeSelf()) {
        copy->setActive(false);
    }
    for (const auto& c : original.components()) {
        auto cc = c->clone();
        map.add(c.get(), cc.get());
        copies.push_back(copy->addComponent(std::move(cc)));
    }
    for (Node* child : original.children()) {
        copy->adopt(copyTree(*child, map, copies));
    }
    return copy;
}

} // namespace

std::unique_ptr<Node> Node::cloneDetached(const Node& original) {
    CloneMap map;
    std::vector<Component*> copies;
    auto copy = copyTree(original, map, copies);
    for (Component* c : copies) {
        c->remapReferences(map);
    }
    return copy;
}

Node* Node::instantiate(const Node& original, Node* parent) {
    auto copy = cloneDetached(original);
    if (parent != nullptr) {
        return parent->adopt(std::move(copy));
    }
    return activeScene()->adoptRoot(std::move(copy));
}

Node* Node::instantiate(const Node& original, Vec3 position, const Quat& rotation) {
    auto copy = cloneDetached(original);
    copy->transform.setLocalPosition(position);
    copy->transform.setLocalRotation(rotation);
    return activeScene()->adoptRoot(std::move(copy));
}

Node* Node::instantiate(const Node& original, Node* parent, Vec3 position, const Quat& rotation) {
    auto copy = cloneDetached(original);
    copy->transform.setLocalPosition(position);
    copy->transform.setLocalRotation(rotation);
    if (parent != nullptr) {
        return parent->adopt(std::move(copy));
    }
    return activeScene()->adoptRoot(std::move(copy));
}

// --- destruction -----------------------------------------------------------------------------------------

void Node::destroy(Node* node, float delay) {
    if (node == nullptr) {
        return;
    }
    if (node->mScene == nullptr) {
        Log::warning("Node::destroy(): '" + node->name + "' is not in a scene; its owner frees it");
        return;
    }
    lifecycleOf(*node->mScene).scheduleDestroy(*node, delay);
}

void Node::destroy(Component* component) {
    if (component == nullptr || component->mNode == nullptr) {
        return;
    }
    if (component->mNode->mScene == nullptr) {
        auto& list = component->mNode->mComponents;
        std::erase_if(list, [component](const auto& p) { return p.get() == component; });
        return;
    }
    lifecycleOf(*component->mNode->mScene).scheduleDestroy(*component);
}

void Node::destroyImmediate(Node* node) {
    if (node == nullptr) {
        return;
    }
    if (node->mScene != nullptr) {
        lifecycleOf(*node->mScene).teardown(*node);
    } else if (node->mParent != nullptr) {
        node->mParent->release(node).reset();
    }
}

} // namespace engine
