#pragma once

#include "app/shared/ModelInfo.h"
#include "app/shared/Singleton.h"
#include "app/viewer/CameraMode.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ModelArchive;
class Node;
namespace ui {
class RawImage;
}
} // namespace engine

namespace app {

class CameraOrbit;

class ModelManager;

// The callback of a newly placed model; only the model manager raises it.
using OnModelChangedEvent = engine::Event<ModelManager, engine::Node*>;

// Owns the one product model the viewer shows: places the first asset of the loaded archive under
// modelParent, or shows the product's picture as a flat placeholder when the model can be neither found on
// the device nor downloaded, and announces every new model through OnModelChanged.
class ModelManager : public Singleton<ModelManager> {
public:
    engine::Event<ModelManager> OnModelLoadStart;
    engine::Event<ModelManager, engine::Node*> OnModelLoadEnded;
    OnModelChangedEvent OnModelChanged;

    engine::Vec3 OrbitScale{1.0f};
    // The records' names in record order, for the name strip.
    std::vector<std::string> ModelNames;
    engine::Node* ActiveModel = nullptr;
    int CurrentIndex = -1;
    bool currentModelExistLocal = false;
    CameraOrbit* cameraOrbit = nullptr;
    engine::Node* placeholderImage = nullptr;
    engine::Node* modelParent = nullptr;
    engine::ui::RawImage* offline3DImg = nullptr;
    bool isLoadingModel = false;
    int tempIndex = -1;
    std::string modelPathInResources = "Models/";

    void SetupModel(int index);
    void ShowModel(int index);
    void ShowPlaceholderImage(int index);
    void ReshowModel();
    void ShowSatellite(engine::Node* go);
    void ClearCurrentIndex();
    // Places the first asset of the loaded archive (the loader's completion passes it along).
    void InstantiateModel(const ModelInfo& modelInfo, int version, bool now, engine::ModelArchive& archive);
    void OnCameraUpdate(CameraMode mode);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;

    engine::Routine LoadingAssetBundle(ModelInfo model);
    engine::Routine LoadingModel(std::shared_ptr<engine::ResourceRequest<engine::Node>> request);
    void destroyActiveModel();
    void refreshModelNames();
    // Start position, start rotation and OrbitScale, from the root's isolation object.
    void place(engine::Node& model);

    engine::ScopedConnection mArchiveLoaded;
    engine::ScopedConnection mCacheCleared;
    engine::ScopedConnection mRecords;
    engine::ScopedConnection mCameraMode;
};

} // namespace app
