#include "app/scenes/MainScene.h"

#include "engine/core/Scene.h"

namespace app {

void buildMainScene(engine::Scene& scene) { (void)scene; }

} // namespace app
