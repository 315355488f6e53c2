#pragma once

// A wheel of carousel elements in a live scene with a data handler, fed by scripted touches: the carousel
// camera at depth 0 and the wheel's centre 13 units in front of it, as the elements' depth effect expects.

#include "app/browsing/CarouselData.h"
#include "app/browsing/CarouselElement.h"
#include "app/browsing/CarouselPicker.h"
#include "app/content/DataHandler.h"
#include "app/shared/AnimationCurveManager.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/ConnectionChecker.h"
#include "engine/assets/Texture.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/FileSystem.h"
#include "engine/store/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace carouseltest {

using namespace engine;

class CarouselRig : public ::testing::Test {
protected:
    Application app;
    std::filesystem::path dataDir;
    Scene* scene = nullptr;
    app::DataHandler* data = nullptr;
    Camera* camera = nullptr;
    Node* wheelNode = nullptr;
    app::CarouselPicker* picker = nullptr;
    app::CarouselData* carouselData = nullptr;
    std::vector<app::CarouselElement*> elements;

    CarouselRig() {
        dataDir = std::filesystem::temp_directory_path() /
                  ("carousel-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        fs::setPersistentDataPath(dataDir);
        Prefs::open(dataDir / "prefs.json");
        Screen::setSize(1000, 700);
        app.add<InputSystem>();
        app::DeviceInfo::Os = app::OS::Windows;
        app::DeviceInfo::TouchMode = false;
        app::DeviceInfo::Memory = app::DeviceMemory::standardMemoryDevice;
        app::ConnectionChecker::SetConnectionStatus(false);
        scene = app.scenes().createScene("Carousel");
        Node::create("Curves")->addComponent<app::AnimationCurveManager>();
        data = Node::create("DataHandler")->addComponent<app::DataHandler>();
        data->placeholderTexture = std::make_shared<Texture>(Image::filled(4, 4, 3, 200, 200, 200, 255));
        data->CarouselActive = true;
        camera = Node::create("CarouselCamera")->addComponent<Camera>();
        camera->orthographic = true;
    }

    ~CarouselRig() override {
        app.scenes().unloadAll();
        Prefs::close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // The wheel with one element per SKU, built detached and brought to life at once, as a scene would.
    void buildWheel(const std::vector<std::string>& skus) {
        auto root = Node::createDetached("WheelParent");
        root->transform.setLocalPosition({0.0f, 0.0f, 13.0f});
        root->transform.setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        Node* wheel = Node::create("Wheel", root.get());
        picker = wheel->addComponent<app::CarouselPicker>();
        picker->radius = 4.0f;
        picker->rotateSpeed = 10.0f;
        picker->snapSpeed = 10.0f;
        picker->idleTime = 15.0f;
        carouselData = wheel->addComponent<app::CarouselData>();
        carouselData->carouselCamera = camera;
        carouselData->skuValues = skus;
        for (std::size_t i = 0; i < skus.size(); ++i) {
            Node* e = Node::create("Element" + std::to_string(i), wheel);
            // Facing the camera while the wheel stands at 0.
            e->transform.setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
            e->addComponent<ui::RectTransform>()->setSizeDelta({300, 300});
            e->addComponent<ui::CanvasGroup>();
            Node* picture = Node::create("Picture", e);
            picture->addComponent<ui::RectTransform>()->setSizeDelta({200, 200});
            picture->addComponent<ui::RawImage>();
            Node* name = Node::create("Name", e);
            name->addComponent<ui::RectTransform>();
            name->addComponent<ui::Text>()->text = "Scene name";
            elements.push_back(e->addComponent<app::CarouselElement>());
        }
        wheelNode = wheel;
        scene->adoptRoot(std::move(root));
    }

    app::ModelInfo record(const std::string& sku, const std::string& name, int size = 0) {
        app::ModelInfo r;
        r.sku = sku;
        r.assetName = name;
        r.size = size;
        return r;
    }

    void frames(int n) { app.runFrames(n); }
};

} // namespace carouseltest
