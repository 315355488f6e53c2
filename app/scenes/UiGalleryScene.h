#pragma once

namespace engine {
class Scene;
}

namespace app {

// Builds the UI gallery: every widget and screen transition of the toolkit on one canvas (switches that snap
// and flip, a slide panel with a backdrop, a minimisable block, a scroll view locked to one axis, spinners,
// an input field, a grid, a screen fading and scaling in, the zoom label), with a small director that plays
// the transitions in a loop. Installs the UI system in the current application when needed.
void buildUiGallery(engine::Scene& scene);

} // namespace app
