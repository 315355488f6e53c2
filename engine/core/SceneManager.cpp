/*
 * Keeps the loaded scenes in load order, with a separate persistent scene beside them.
 * Asynchronous requests only join a queue, which processPending later works through in order using
 * the same load and unload paths as direct calls. Loading runs the registered builder, registers
 * the new trees and then activates them; unloading tears the nodes down before the scene is freed.
 * The newest loaded scene is the active one.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// makeScene reads mApplication, so that member must stay declared before mPersistent.
SceneManager::SceneManager(Application& application)
    : mApplication(application), mPersistent(makeScene(-1, "Persistent")) {}

SceneManager::~SceneManager() = default;

std::unique_ptr<Scene> SceneManager::makeScene(int buildIndex, std::string name) {
    auto scene = std::make_unique<Scene>(buildIndex, std::move(name));
    scene->mApplication = &mApplication;
    return scene;
}

void SceneManager::registerScene(int buildIndex, std::string name, Builder builder) {
    // Registering an index again replaces its name and builder.
    mRegistry[buildIndex] = Entry{std::move(name), std::move(builder)};
}

std::shared_ptr<SceneOperation> SceneManager::loadAsync(int buildIndex, LoadMode mode) {
    auto op = std::make_shared<SceneOperation>();
    mPending.push_back(Pending{true, buildIndex, mode, op});
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::unloadAsync(int buildIndex) {
    auto op = std::make_shared<SceneOperation>();
    mPending.push_back(Pending{false, buildIndex, LoadMode::Additive, op});
    return op;
}

Scene* SceneManager::buildScene(int buildIndex) {
    auto it = mRegistry.find(buildIndex);
    if (it == mRegistry.end()) {
        Log::error("SceneManager: no scene with build index " + std::to_string(buildIndex) +
                   " is registered");
        return nullptr;
    }
    auto scene = makeScene(buildIndex, it->second.name);
    Scene* s = scene.get();
    // The scene is listed before its builder runs, which makes it the active scene during the
    // build. The pointer s stays good even if the list reallocates, since the list holds unique
    // pointers.
    mScenes.push_back(std::move(scene));
    // The builder's nodes come to life only once the whole scene exists, so that every awake can see it.
    auto& lc = mApplication.lifecycle();
    lc.beginBuild();
    it->second.builder(*s);
    lc.endBuild();
    // Two passes, so that every tree is registered before the first one is activated.
    for (Node* r : s->roots()) {
        lc.registerTree(*r);
    }
    for (Node* r : s->roots()) {
        if (r->activeInHierarchy()) {
            lc.activate(*r);
        }
    }
    return s;
}

Scene* SceneManager::load(int buildIndex, LoadMode mode) {
    if (mode == LoadMode::Single) {
        // scenes() returns a copy, so unloadScene can erase from mScenes during the loop. The old
        // scenes are gone before the new one is built.
        for (Scene* s : scenes()) {
            if (s != mPersistent.get()) {
                unloadScene(s);
            }
        }
    }
    Scene* s = buildScene(buildIndex);
    if (s != nullptr) {
        sceneLoaded.raise(*s, mode);
    }
    return s;
}

Scene* SceneManager::createScene(std::string name, int buildIndex) {
    mScenes.push_back(makeScene(buildIndex, std::move(name)));
    return mScenes.back().get();
}

// Never returns null: with no scene loaded it creates one, which then stays in the list.
Scene* SceneManager::activeScene() const {
    if (mScenes.empty()) {
        // Nodes made before any scene exists (tools, tests) go into a scene of their own.
        auto* self = const_cast<SceneManager*>(this);
        return self->createScene("Untitled");
    }
    return mScenes.back().get();
}

// When an index is loaded twice, the older scene is found. The persistent scene is not searched,
// so an unload request for its index, -1, cannot reach it.
Scene* SceneManager::sceneByBuildIndex(int buildIndex) const {
    for (const auto& s : mScenes) {
        if (s->buildIndex() == buildIndex) {
            return s.get();
        }
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : mScenes) {
        out.push_back(s.get());
    }
    out.push_back(mPersistent.get());
    return out;
}

void SceneManager::keepAlive(Node* root) {
    if (root == nullptr || root->parent() != nullptr || root->scene() == nullptr ||
        root->scene() == mPersistent.get()) {
        return;
    }
    // Only ownership moves here. Going through adoptRoot instead would register and activate a
    // living tree a second time.
    auto owned = root->scene()->releaseRoot(root);
    mPersistent->insertRoot(std::move(owned));
}

Node* SceneManager::find(std::string_view name) const {
    for (Scene* s : scenes()) {
        if (Node* n = s->find(name)) {
            return n;
        }
    }
    return nullptr;
}

void SceneManager::unloadScene(Scene* scene) {
    auto& lc = mApplication.lifecycle();
    // Teardown needs the nodes alive, so it comes before the erase that frees the scene and what
    // it still owns.
    for (Node* r : scene->roots()) {
        lc.teardown(*r);
    }
    std::erase_if(mScenes, [scene](const auto& p) { return p.get() == scene; });
}

void SceneManager::processPending() {
    // Taking the queue first means that requests made by code running during these loads wait for
    // the next call and do not disturb the loop.
    auto pending = std::move(mPending);
    mPending.clear();
    for (auto& p : pending) {
        if (p.load) {
            Scene* s = load(p.buildIndex, p.mode);
            (void)s;
        } else if (Scene* s = sceneByBuildIndex(p.buildIndex)) {
            unloadScene(s);
        }
        // Set for every request handled, even when no scene was registered or found; isDone means
        // processed, not succeeded.
        p.op->progress = 1.0f;
        p.op->isDone = true;
    }
}

void SceneManager::unloadAll() {
    // The list is read afresh each turn because unloadScene shrinks it; the newest scene goes
    // first.
    while (!mScenes.empty()) {
        unloadScene(mScenes.back().get());
    }
    auto& lc = mApplication.lifecycle();
    for (Node* r : mPersistent->roots()) {
        lc.teardown(*r);
    }
}

} // namespace engine
