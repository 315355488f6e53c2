#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class Scene;
enum class LoadMode;
} // namespace engine

namespace app {

// The splash: shows for a while, loads the main scene beside itself, fades away and unloads its own scene.
// It sits on a node that also carries a canvas group.
class UISplashScreen : public engine::Behaviour<UISplashScreen> {
public:
    float timeShown = 5.0f;
    bool mainSceneLoaded = false;
    int mainSceneIndex = 1;
    int ownSceneIndex = 0;

    void SceneLoaded(engine::Scene& scene, engine::LoadMode mode);
    engine::Routine WaitAndContinue();

private:
    void start() override;

    engine::ScopedConnection mSceneLoaded;
};

} // namespace app
