#include "app/screens/UISplashScreen.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace app {

void UISplashScreen::start() {
    mSceneLoaded = app().scenes().sceneLoaded.connect(this, &UISplashScreen::SceneLoaded);
    startRoutine(WaitAndContinue());
}

void UISplashScreen::SceneLoaded(engine::Scene& scene, engine::LoadMode) {
    if (scene.buildIndex() > 0) {
        mainSceneLoaded = true;
    }
}

engine::Routine UISplashScreen::WaitAndContinue() {
    float t = 0.0f;
    while (t < timeShown) {
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    auto op = app().scenes().loadAsync(mainSceneIndex, engine::LoadMode::Additive);
    // A raw pointer: GCC 12 destroys the temporaries of a co_await operand twice, so the condition must
    // not own anything (op lives on in this frame).
    engine::SceneOperation* pending = op.get();
    co_await engine::Until{[pending] { return pending->isDone; }};
    t = 0.0f;
    auto* group = getComponent<engine::ui::CanvasGroup>();
    // Without a group there is nothing to fade.
    while (group != nullptr && t < 1.0f) {
        t += engine::Time::deltaTime();
        group->setAlpha(engine::math::lerp(1.0f, 0.0f, t));
        co_await engine::NextFrame{};
    }
    co_await engine::Until{[this] { return mainSceneLoaded; }};
    engine::Log::info("Splash done");
    app().scenes().unloadAsync(ownSceneIndex);
}

} // namespace app
