#pragma once

namespace engine {
class Application;
}

namespace app {

// Registers the app's scenes with the application's scene manager: the splash scene (build index 0), which
// brings the main scene (build index 1) up beside itself and then leaves.
void registerScenes(engine::Application& application);

inline constexpr int SPLASH_SCENE = 0;
inline constexpr int MAIN_SCENE = 1;

} // namespace app
