#include "app/scenes/SceneStartup.h"

#include "app/scenes/LaunchOptions.h"
#include "app/startup/AppSettings.h"
#include "app/startup/ConnectionChecker.h"
#include "app/startup/DataEventLog.h"
#include "app/startup/DataHandler.h"
#include "app/startup/Main.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/store/FileSystem.h"

namespace app {

bool configureStartupServices(engine::Application& application, const LaunchOptions& options) {
    if (!options.dataDir.empty()) {
        engine::fs::setPersistentDataPath(options.dataDir);
    }
    if (!options.settingsFile.empty()) {
        auto settings = AppSettings::fromFile(options.settingsFile);
        if (!settings) {
            engine::Log::error("Settings " + options.settingsFile + " cannot be used: " + settings.error());
            return false;
        }
        AppSettings::current() = *settings;
    }
    AppSettings::current().apply();
    engine::HttpClient::instance().attach(application);
    return true;
}

void addStartupServices(engine::Scene& scene) {
    engine::Node* services = scene.createRoot("DataHandler");
    services->addComponent<DataHandler>();
    engine::Node* startup = scene.createRoot("Main");
    startup->addComponent<DataEventLog>();
    startup->addComponent<ConnectionChecker>();
    startup->addComponent<Main>();
}

} // namespace app
