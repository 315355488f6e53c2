#include "app/scenes/SceneStartup.h"

#include "app/content/DataHandler.h"
#include "app/scenes/LaunchOptions.h"
#include "app/shared/AppSettings.h"
#include "app/startup/ConnectionChecker.h"
#include "app/startup/DataEventLog.h"
#include "app/startup/Main.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/assets/ComponentRegistry.h"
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
    AppSettings settings;
    if (!options.settingsFile.empty()) {
        auto read = AppSettings::fromFile(options.settingsFile);
        if (!read) {
            engine::Log::error("Settings " + options.settingsFile + " cannot be used: " + read.error());
            return false;
        }
        settings = *read;
    }
    settings.apply(application.add<engine::HttpClient>());
    settings.apply(application.add<engine::ArchiveCache>(engine::fs::persistentDataPath() / "ArchiveCache"));
    application.add<AppSettings>(std::move(settings));
    application.add<engine::ComponentRegistry>(engine::ComponentRegistry::declared());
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
