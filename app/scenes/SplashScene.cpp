// The splash scene: the app's mark, its name and a line about it in the middle of the stage colour, the
// version at the bottom. It stays a moment, brings the main scene up beside itself, fades and leaves.
//
//   +--------------------------------------------------------------+
//   |                             (o)                              |
//   |                          Showcase                            |
//   |              Satellite antennas, in three dimensions         |
//   |                                                              |
//   |                        VERSION 1.4.2                         |
//   +--------------------------------------------------------------+

#include "app/scenes/LaunchOptions.h"
#include "app/scenes/MainScreens.h"
#include "app/scenes/Scenes.h"
#include "app/screens/UISplashScreen.h"
#include "app/screens/UIVersionText.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace app {

using engine::Node;
namespace ui = engine::ui;

namespace {

// Seconds the splash stays before the main scene is brought up.
constexpr float SPLASH_SECONDS = 2.0f;
// Above the main scene's canvases while both scenes are loaded.
constexpr int SPLASH_ORDER = 1000;

Node* splashCanvas(engine::Scene& scene, UiKit& kit) {
    Node* n = scene.createRoot("SplashCanvas");
    n->addComponent<ui::RectTransform>();
    auto* canvas = n->addComponent<ui::Canvas>();
    canvas->sortingOrder = SPLASH_ORDER;
    auto* scaler = n->addComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1024, 768};
    scaler->matchWidthOrHeight = 0.5f;
    engine::Vec2 screen{static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
    kit = UiKit::forCanvas(screen / scaler->scaleFactorFor(screen));
    n->addComponent<ui::CanvasGroup>();
    auto* splash = n->addComponent<UISplashScreen>();
    splash->timeShown = SPLASH_SECONDS;
    splash->mainSceneIndex = MAIN_SCENE;
    splash->ownSceneIndex = SPLASH_SCENE;
    return n;
}

void content(const UiKit& kit, Node* canvas) {
    ui::RectTransform* stage = UiKit::fill(canvas, "Stage");
    // Lit from the top.
    stage->node().addComponent<ui::Image>()->sprite = look::litStage(look::STAGE, 0.7f);
    Node* middle = &UiKit::box(&stage->node(), "Middle", {0.5f, 0.5f}, {0, 16}, {480, 240})->node();
    ui::RectTransform* mark = UiKit::box(middle, "Mark", {0.5f, 0.5f}, {0, 56}, {96, 96});
    mark->node().addComponent<ui::Image>()->sprite = look::appMark();
    kit.text(middle, "Name", "Showcase", TextStyle::Title, {0.5f, 0.5f}, {0, -24}, {400, 48},
             ui::TextAnchor::MiddleCenter);
    kit.text(middle, "Line", "Satellite antennas, in three dimensions", TextStyle::Body, {0.5f, 0.5f},
             {0, -64}, {kit.canvasSize.x - 2 * kit.margin, 28}, ui::TextAnchor::MiddleCenter, look::MUTED)
        ->wrap = false;
    ui::Text* version = kit.text(&stage->node(), "Version", "", TextStyle::Caption, {0.5f, 0},
                                 {0, kit.margin}, {240, 20}, ui::TextAnchor::MiddleCenter, look::MUTED);
    version->node().addComponent<UIVersionText>()->versionText = version;
}

} // namespace

void buildSplashScene(engine::Scene& scene) {
    // `--view SKU` opens a product straight away: the main scene comes up without the splash before it.
    if (const auto* options = scene.application().find<LaunchOptions>();
        options != nullptr && !options->viewSku.empty()) {
        auto* loader = scene.createRoot("SplashLoader")->addComponent<UISplashScreen>();
        loader->timeShown = 0.0f;
        loader->mainSceneIndex = MAIN_SCENE;
        loader->ownSceneIndex = SPLASH_SCENE;
        return;
    }
    UiKit kit;
    Node* canvas = splashCanvas(scene, kit);
    content(kit, canvas);
}

} // namespace app
