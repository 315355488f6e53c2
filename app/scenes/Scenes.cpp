#include "app/scenes/Scenes.h"

#include "app/scenes/LaunchOptions.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/MainScreens.h"
#include "app/scenes/UiGalleryScene.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/store/Prefs.h"

namespace app {
namespace {

// Settings are written at most once a second while the app runs; going to the background must not lose them.
class SettingsFlusher : public engine::Behaviour<SettingsFlusher> {
    void onApplicationPause(bool paused) override {
        if (paused) {
            engine::Prefs::flush();
        }
    }
};

} // namespace

void registerScenes(engine::Application& application) {
    auto& scenes = application.scenes();
    engine::Node* keeper = scenes.persistentScene().createRoot("SettingsFlusher");
    keeper->addComponent<SettingsFlusher>();
    scenes.registerScene(SPLASH_SCENE, "Splash", [](engine::Scene& scene) { buildSplashScene(scene); });
    scenes.registerScene(MAIN_SCENE, "Main", [](engine::Scene& scene) {
        // The UI gallery replaces the catalogue: the toolkit's widgets on one canvas.
        const auto* options = scene.application().find<LaunchOptions>();
        if (options != nullptr && options->uiGallery) {
            buildUiGallery(scene);
        } else {
            buildMainScene(scene);
        }
    });
}

} // namespace app
