#include "app/scenes/SceneViewer.h"

#include "app/content/DataHandler.h"
#include "app/scenes/LaunchOptions.h"
#include "app/scenes/LocalCatalogue.h"
#include "app/shared/EventManager.h"
#include "app/shared/ViewerSurroundings.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/InputManager.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/MaterialTexture.h"
#include "app/viewer/ModelManager.h"
#include "app/viewer/OffsetTiling.h"
#include "app/viewer/PinchScaleManager.h"
#include "app/viewer/PlaceholderCard.h"
#include "app/viewer/ProductInformation.h"
#include "app/viewer/ViewerOverlay.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"

namespace app {

using engine::Node;
using engine::Vec3;

namespace {

void addLight(Node* parent, const char* name, Vec3 euler, float intensity) {
    Node* n = Node::create(name, parent);
    n->transform.setLocalEulerAngles(euler);
    auto* light = n->addComponent<engine::Light>();
    light->intensity = intensity;
}

// `--view SKU`: once the records are loaded, shows that product in the orbit view.
class ViewLauncher : public engine::Behaviour<ViewLauncher> {
public:
    std::string sku;

private:
    void awake() override {
        mData = EventManager::OnDataStatusEvent.connect(
            [this](EventType type, EventStatus status, bool ok, const std::string&) {
                if (type == EventType::Data && status == EventStatus::Response && ok) {
                    show();
                }
            });
    }

    void show() {
        mData.disconnect();
        auto* data = DataHandler::Instance();
        auto* models = ModelManager::Instance();
        if (data == nullptr || models == nullptr) {
            return;
        }
        std::vector<LocalProduct> known;
        for (const ModelInfo& m : data->modelData) {
            known.push_back({m.sku, m.assetName});
        }
        const auto match = LocalCatalogue::match(known, sku);
        for (std::size_t i = 0; match && i < data->modelData.size(); ++i) {
            if (data->modelData[i].sku == *match) {
                engine::Log::info("Viewing " + *match + " (" + data->modelData[i].assetName + ")");
                ViewerSurroundings::of(app()).showProductView();
                models->SetupModel(static_cast<int>(i));
                return;
            }
        }
        // The catalogue was synced only now (the command line could not check the SKU before): the run
        // ends as it would have then.
        engine::Log::error(LocalCatalogue::unknownProduct(known, sku));
        app().quit(2);
    }

    engine::ScopedConnection mData;
};

} // namespace

void addViewerNodes(engine::Scene& scene) {
    engine::Application& application = scene.application();

    Node* viewer = scene.createRoot("Viewer");
    Node* pivot = Node::create("OrbitPivot", viewer);

    // The zoom scale sits on the model parent: in AR its scale is the placed model's size.
    Node* modelParent = Node::create("ModelParent", viewer);
    modelParent->addComponent<PinchScaleManager>();

    Node* cameraNode = Node::create("OrbitCamera", viewer);
    auto* camera = cameraNode->addComponent<engine::Camera>();
    camera->fieldOfView = 40.0f;
    camera->nearClipPlane = 0.02f;
    camera->farClipPlane = 500.0f;
    camera->backgroundColor = engine::math::rgba8(200, 202, 205);
    camera->depth = 0.0f;
    auto* orbit = cameraNode->addComponent<CameraOrbit>();
    orbit->target = pivot;
    // Models are authored in metres and framed from one or two metres away: a drag across the whole
    // screen height pans by about the model's size.
    orbit->panSpeed = {1.5f, 1.5f};

    // A studio set-up: key light from the upper left front, a softer fill from the right, a rim from behind.
    Node* lights = Node::create("ViewerLights", viewer);
    addLight(lights, "KeyLight", {40.0f, 30.0f, 0.0f}, 1.0f);
    addLight(lights, "FillLight", {20.0f, -60.0f, 0.0f}, 0.45f);
    addLight(lights, "RimLight", {30.0f, 180.0f, 0.0f}, 0.35f);

    auto* cameras = viewer->addComponent<CameraManager>();
    cameras->orbitCamera = camera;

    // The placeholder picture: a card on the view's own background, under the screens' panels.
    Node* placeholder = PlaceholderCard::create(*createViewerOverlay(scene, "ViewerBackdrop", -10))->picture;

    auto* models = viewer->addComponent<ModelManager>();
    models->cameraOrbit = orbit;
    models->modelParent = modelParent;
    models->placeholderImage = placeholder;

    viewer->addComponent<InputManager>();
    if (const auto* options = application.find<LaunchOptions>();
        options != nullptr && !options->viewSku.empty()) {
        viewer->addComponent<ViewLauncher>()->sku = options->viewSku;
        // Nothing of this launch lists the products, so their pictures wait on disk until asked for.
        if (auto* data = DataHandler::Find()) {
            data->deferPictureDecoding = true;
        }
    }
}

} // namespace app
