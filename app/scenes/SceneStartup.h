#pragma once

namespace engine {
class Application;
class Scene;
} // namespace engine

namespace app {

struct LaunchOptions;

// Before the scenes are built, the application's app-level services: the data folder (--data-dir), the
// settings (--settings, app.get<AppSettings>()) handed to the HTTP client, the versioned archive cache in
// the data folder and the registry of archive components. False (logged) when the settings file cannot be
// used.
bool configureStartupServices(engine::Application& application, const LaunchOptions& options);

// The launch sequence, the connectivity checker, the record store and the data event log in the main scene.
void addStartupServices(engine::Scene& scene);

} // namespace app
