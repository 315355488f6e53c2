#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Application;

enum class LoadMode { Single, Additive };

// Progress of an asynchronous scene load or unload; done once the frame loop has completed it.
struct SceneOperation {
    bool isDone = false;
    float progress = 0.0f;
};

// Scenes by build index. A registered builder creates a scene's nodes; loading runs it, awakens the nodes
// in scene order and raises sceneLoaded. A persistent scene, never unloaded, holds nodes kept alive across
// loads and is searched last.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Application& application);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager();

    [[nodiscard]] Application& application() const { return mApplication; }

    void registerScene(int buildIndex, std::string name, Builder builder);

    // Completes in the frame loop's scene step of the next frame.
    std::shared_ptr<SceneOperation> loadAsync(int buildIndex, LoadMode mode = LoadMode::Additive);
    std::shared_ptr<SceneOperation> unloadAsync(int buildIndex);
    // Builds and loads at once (start-up and tests).
    Scene* load(int buildIndex, LoadMode mode = LoadMode::Single);
    // An empty scene for tests and tools, made the active scene.
    Scene* createScene(std::string name, int buildIndex = -1);

    [[nodiscard]] Scene* activeScene() const;
    [[nodiscard]] Scene* sceneByBuildIndex(int buildIndex) const;
    [[nodiscard]] Scene& persistentScene() { return *mPersistent; }
    // Loaded scenes in load order, the persistent scene last.
    [[nodiscard]] std::vector<Scene*> scenes() const;

    // Moves a root node into the persistent scene.
    void keepAlive(Node* root);

    Event<SceneManager, Scene&, LoadMode> sceneLoaded;

    template <class T> T* findFirst() const {
        for (Scene* s : scenes()) {
            if (auto* t = s->findFirst<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    [[nodiscard]] Node* find(std::string_view name) const;

    // Frame loop step: pending loads and unloads.
    void processPending();
    // Tears down every scene (application exit).
    void unloadAll();

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    struct Pending {
        bool load = true;
        int buildIndex = 0;
        LoadMode mode = LoadMode::Additive;
        std::shared_ptr<SceneOperation> op;
    };

    Scene* buildScene(int buildIndex);
    void unloadScene(Scene* scene);
    [[nodiscard]] std::unique_ptr<Scene> makeScene(int buildIndex, std::string name);

    Application& mApplication;
    std::map<int, Entry> mRegistry;
    std::vector<std::unique_ptr<Scene>> mScenes;
    std::unique_ptr<Scene> mPersistent;
    std::vector<Pending> mPending;
};

} // namespace engine
