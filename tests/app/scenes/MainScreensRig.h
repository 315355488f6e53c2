#pragma once

// The main scene's screens as the app builds them (addScreens), on a simulated screen, with a record store
// of the given products. No renderer: the canvases are laid out every frame all the same.

#include "app/content/DataHandler.h"
#include "app/scenes/MainScreens.h"
#include "app/screens/UIManager.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/assets/Texture.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/store/FileSystem.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UISystem.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace scenestest {

using namespace engine;

struct ScreenSize {
    const char* name;
    int width;
    int height;
    float dpi;
};

// The sizes every screen must look right at.
inline const ScreenSize SIZES[] = {
    {"phone upright", 1080, 2340, 420}, {"phone on its side", 2340, 1080, 420},
    {"tablet", 2048, 1536, 264},        {"tablet upright", 1536, 2048, 264},
    {"desktop", 1280, 800, 96},         {"large desktop", 1920, 1080, 96},
};

inline app::ModelInfo product(const std::string& sku, const std::string& name, int size = 0) {
    app::ModelInfo r;
    r.sku = sku;
    r.assetName = name;
    r.size = size;
    return r;
}

class MainScreensRig : public ::testing::Test {
protected:
    Application app;
    std::filesystem::path dataDir;
    Scene* scene = nullptr;
    app::DataHandler* data = nullptr;
    app::UIManager* hub = nullptr;

    MainScreensRig() {
        dataDir = std::filesystem::temp_directory_path() /
                  ("screens-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        fs::setPersistentDataPath(dataDir);
        Prefs::open(dataDir / "prefs.json");
        app::DeviceInfo::Os = app::OS::Windows;
        app::DeviceInfo::TouchMode = false;
        app::ConnectionChecker::SetConnectionStatus(true);
    }

    ~MainScreensRig() override {
        app.scenes().unloadAll();
        Prefs::close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Builds the screens on a screen of that size, with these records loaded.
    void build(const ScreenSize& size, std::vector<app::ModelInfo> records) {
        Screen::setSize(size.width, size.height);
        Screen::setDpi(size.dpi);
        app.add<InputSystem>();
        app.add<ui::UISystem>();
        // Built as the app builds its scenes: the components wake once the whole scene stands.
        app.scenes().registerScene(1, "Main", [this, records = std::move(records)](Scene& built) mutable {
            scene = &built;
            data = built.createRoot("DataHandler")->addComponent<app::DataHandler>();
            data->placeholderTexture = std::make_shared<Texture>(Image::filled(4, 4, 3, 200, 200, 200, 255));
            data->modelData = std::move(records);
            app::addScreens(built);
        });
        app.scenes().load(1, LoadMode::Single);
        app.runFrames(2);
        hub = app::UIManager::Instance;
    }

    // Runs the frames of one screen fade and a few more.
    void settle() { app.runFrames(static_cast<int>(hub->screenFadeSpeed * 60.0f) + 4); }

    // A node below the main canvas by its path ("ProductModal/Card/Search"), active or not.
    Node* node(const std::string& path) { return scene->find("MainCanvas")->find(path); }
    template <class T> T* find(const std::string& path) {
        Node* n = node(path);
        return n != nullptr ? n->getComponent<T>() : nullptr;
    }
};

} // namespace scenestest
