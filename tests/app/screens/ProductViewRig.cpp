#include "tests/app/screens/ProductViewRig.h"

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/scenes/MainScreens.h"
#include "app/scenes/MainSurroundings.h"
#include "app/scenes/SceneViewer.h"
#include "app/screens/UIManager.h"
#include "app/shared/ModelInfo.h"
#include "app/simulation/SimulationScene.h"
#include "app/startup/ConnectionChecker.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/ProductInformation.h"
#include "app/widgets/SlidePanel.h"
#include "engine/assets/ArchiveCache.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/store/FileSystem.h"
#include "engine/ui/UISystem.h"

#include <cstdlib>
#include <regex>
#include <unistd.h>

namespace productviewtest {

namespace fsys = std::filesystem;
using engine::Node;

const std::map<std::string, std::shared_ptr<engine::ModelArchive>>& demoModels() {
    static const auto models = [] {
        std::map<std::string, std::shared_ptr<engine::ModelArchive>> out;
        const fsys::path tool = fsys::path(SHOWCASE_BINARY_DIR) / "tools" / "democatalogue" / "democatalogue";
        const fsys::path folder =
            fsys::temp_directory_path() / ("showcase-productview-demo-" + std::to_string(::getpid()));
        fsys::remove_all(folder);
        const std::string command = tool.string() + " generate " + folder.string() +
                                    " --picture-size 512 --supersample 1 > /dev/null 2>&1";
        if (!fsys::exists(tool) || std::system(command.c_str()) != 0) {
            return out;
        }
        // The newest archive of each product in this build's format.
        const std::regex name(R"((.+)_1-4_v(\d+)\.glb)");
        std::map<std::string, std::pair<int, fsys::path>> newest;
        for (const auto& entry : fsys::directory_iterator(folder / "archives")) {
            std::smatch m;
            const std::string file = entry.path().filename().string();
            if (std::regex_match(file, m, name)) {
                const int version = std::stoi(m[2]);
                auto& best = newest[m[1]];
                if (version > best.first) {
                    best = {version, entry.path()};
                }
            }
        }
        engine::Application reader;
        engine::LogCapture quiet;
        const engine::ComponentRegistry& registry = engine::ComponentRegistry::declared();
        for (const auto& [archiveName, found] : newest) {
            auto archive = engine::ModelArchive::openFile(found.second);
            if (!archive || (*archive)->assetNames().empty()) {
                continue;
            }
            Node* tmpl = (*archive)->loadAsset((*archive)->assetNames().front(), registry);
            auto* info = tmpl != nullptr ? tmpl->getComponent<app::ProductInformation>() : nullptr;
            if (info != nullptr) {
                out[info->productName] = *archive;
            }
        }
        fsys::remove_all(folder);
        return out;
    }();
    return models;
}

namespace {
engine::AppOptions options() {
    engine::AppOptions o;
    o.frameTime = 1.0f / 60.0f;
    return o;
}
} // namespace

ProductViewRig::ProductViewRig() : app(options()) {
    app::ConnectionChecker::SetConnectionStatus(true);
    dataDir = fsys::temp_directory_path() / ("productview-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fsys::remove_all(dataDir);
    fsys::create_directories(dataDir);
    engine::fs::setPersistentDataPath(dataDir);
    engine::Screen::setSize(1280, 800);
    app.add<engine::InputSystem>();
    app.add<engine::ui::UISystem>();
    app.add<engine::ComponentRegistry>(engine::ComponentRegistry::declared());
    app.add<engine::ArchiveCache>(dataDir / "ArchiveCache");
    scene = app.scenes().createScene("Main");
    app::addScreens(*scene);
    scene->createRoot("Surroundings")->addComponent<app::MainSurroundings>();
    scene->createRoot("DataHandler")->addComponent<app::DataHandler>();
    scene->createRoot("AssetBundleAPI")->addComponent<app::AssetBundleAPI>();
    app::addViewerNodes(*scene);
    app::addSimulationNodes(*scene);
    frames(2);
    hub = app::UIManager::Instance;
    models = app::ModelManager::Instance();
    view = hub != nullptr ? hub->productView : nullptr;
}

ProductViewRig::~ProductViewRig() {
    app.scenes().unloadAll();
    std::error_code ec;
    fsys::remove_all(dataDir, ec);
}

void ProductViewRig::showProductView() {
    hub->ShowProductView(false);
    frames(static_cast<int>(hub->screenFadeSpeed * 60.0f) + 3);
}

Node* ProductViewRig::place(const std::string& product) {
    const auto& all = demoModels();
    auto it = all.find(product);
    if (it == all.end()) {
        ADD_FAILURE() << "no demo model " << product;
        return nullptr;
    }
    if (models->ActiveModel != nullptr) {
        Node::destroy(models->ActiveModel);
        models->ActiveModel = nullptr;
        frames(1);
    }
    engine::LogCapture quiet; // components of the archive the app does not read yet are logged
    models->InstantiateModel(app::ModelInfo{}, 1, true, *it->second);
    frames(2);
    return models->ActiveModel;
}

Node* ProductViewRig::place(std::unique_ptr<Node> model) {
    if (models->ActiveModel != nullptr) {
        Node::destroy(models->ActiveModel);
        models->ActiveModel = nullptr;
        frames(1);
    }
    models->ActiveModel = models->modelParent->adopt(std::move(model));
    models->ShowSatellite(nullptr); // announces the active model
    frames(2);
    return models->ActiveModel;
}

Node* ProductViewRig::panel(const std::string& path) const {
    return view->slidePanel->node().find("Card/Scroll/Content/" + path);
}

bool ProductViewRig::shows(const std::string& path) const {
    Node* n = panel(path);
    if (n == nullptr) {
        ADD_FAILURE() << "no panel row " << path;
        return false;
    }
    for (Node* at = n; at != nullptr && at != &view->slidePanel->node(); at = at->parent()) {
        if (!at->activeSelf()) {
            return false;
        }
    }
    return true;
}

} // namespace productviewtest
