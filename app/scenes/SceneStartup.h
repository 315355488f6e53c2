#pragma once

namespace engine {
class Application;
class Scene;
} // namespace engine

namespace app {

struct LaunchOptions;

// Before the scenes are built: the data folder (--data-dir), the settings (--settings) handed to the
// network layer, and the HTTP client polled by the frame loop. False (logged) when the settings file
// cannot be used.
bool configureStartupServices(engine::Application& application, const LaunchOptions& options);

// The launch sequence, the connectivity checker, the record store and the data event log in the main scene.
void addStartupServices(engine::Scene& scene);

} // namespace app
