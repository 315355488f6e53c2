#pragma once

namespace app {

// Registers the app's scenes with the scene manager: the splash scene (build index 0), which brings the
// main scene (build index 1) up beside itself and then leaves.
void registerScenes();

inline constexpr int SPLASH_SCENE = 0;
inline constexpr int MAIN_SCENE = 1;

} // namespace app
