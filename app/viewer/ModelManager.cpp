/*
 * Switches the viewer between product models, product pictures and built-in satellite models.
 * SetupModel picks model or picture; for a model, ShowModel clears the old one and starts the
 * archive download, whose completion signal, connected in awake(), leads to InstantiateModel.
 * Satellites come from the built-in resources through LoadingModel instead. Both paths set
 * OrbitScale before calling place() and raise OnModelChanged before OnModelLoadEnded. CurrentIndex
 * tells what is shown, tempIndex what was requested, and isLoadingModel turns new model requests
 * away while it is set.
 */
#include "app/viewer/ModelManager.h"

#include "app/content/AssetBundleAPI.h"
#include "app/content/DataHandler.h"
#include "app/shared/DeviceInfo.h"
#include "app/shared/EventManager.h"
#include "app/shared/ViewerSurroundings.h"
#include "app/startup/ConnectionChecker.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/CameraOrbit.h"
#include "app/viewer/IsolationObject.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/ModelArchive.h"
#include "engine/assets/ResourceLoaders.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/store/FileSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

namespace app {

namespace {

// The product's stored picture as an RGB texture, halved on low-memory devices; null when it cannot be
// read or decoded.
std::shared_ptr<engine::Texture> loadPicture(const ModelInfo& info) {
    // The asset name becomes part of a path, so it must be a plain file name before anything is
    // read. Each failure here returns null, which makes ShowPlaceholderImage use the general
    // placeholder texture.
    if (!engine::fs::isPlainFileName(info.assetName + ".png")) {
        engine::Log::warning("ModelManager: refused the picture name of " + info.assetName);
        return nullptr;
    }
    const std::string folder =
        DataHandler::Instance() != nullptr ? DataHandler::Instance()->ChosenPictureFolder : std::string();
    const auto path = engine::fs::persistentDataPath() / folder / (info.assetName + ".png");
    auto bytes = engine::fs::readAll(path);
    if (!bytes) {
        engine::Log::warning("ModelManager: no picture for " + info.assetName + ": " + bytes.error());
        return nullptr;
    }
    auto image = engine::ImageCodec::decode(*bytes, engine::PixelLayout::Rgb);
    if (!image) {
        engine::Log::warning("ModelManager: the picture of " + info.assetName +
                             " is not a PNG: " + image.error());
        return nullptr;
    }
    engine::Image pixels = std::move(*image);
    if (DeviceInfo::Memory == DeviceMemory::lowMemoryDevice) {
        pixels = engine::ImageCodec::halfSize(pixels);
    }
    return std::make_shared<engine::Texture>(std::move(pixels), info.assetName);
}

// Valid indices run from 0 to size - 1: with three records, 2 is the last, while -1 and 3 give
// null. The pointer leads into modelData itself, so it must not be kept across a change of that
// list.
const ModelInfo* record(int index) {
    auto* data = DataHandler::Instance();
    if (data == nullptr || index < 0 || static_cast<std::size_t>(index) >= data->modelData.size()) {
        return nullptr;
    }
    return &data->modelData[static_cast<std::size_t>(index)];
}

void unloadUnused() {
    engine::Resources::unloadUnused();
}

} // namespace

void ModelManager::awake() {
    CurrentIndex = -1;
    if (placeholderImage != nullptr) {
        offline3DImg = placeholderImage->getComponent<engine::ui::RawImage>();
    }
    // The loader must exist by now: this is the only place where its completion signal is
    // connected to InstantiateModel.
    if (auto* loader = AssetBundleAPI::Instance()) {
        mArchiveLoaded = loader->OnAssetBundleDownloadCompleted.connect(
            [this](ModelInfo& info, int bytes, bool now, engine::ModelArchive& archive) {
                InstantiateModel(info, bytes, now, archive);
            });
    }
    mCacheCleared = EventManager::OnCacheCleared.connect(this, &ModelManager::ClearCurrentIndex);
    // The names follow the records, index for index, so that a name strip's pick is a record index.
    refreshModelNames();
    mRecords = EventManager::OnDataStatusEvent.connect(
        [this](EventType type, EventStatus status, bool ok, const std::string&) {
            if (type == EventType::Data && status == EventStatus::Response && ok) {
                refreshModelNames();
            }
        });
    if (auto* cameras = CameraManager::Instance()) {
        mCameraMode = cameras->OnCameraModeUpdate.connect(this, &ModelManager::OnCameraUpdate);
    }
}

void ModelManager::refreshModelNames() {
    ModelNames.clear();
    if (auto* data = DataHandler::Instance()) {
        for (const ModelInfo& info : data->modelData) {
            ModelNames.push_back(info.assetName);
        }
    }
}

// Does nothing without a model. Clearing the pointer keeps OnCameraUpdate and later calls from
// touching the destroyed node.
void ModelManager::destroyActiveModel() {
    if (ActiveModel != nullptr) {
        engine::Node::destroy(ActiveModel);
        unloadUnused();
        ActiveModel = nullptr;
    }
}

void ModelManager::SetupModel(int index) {
    const ModelInfo* info = record(index);
    if (info == nullptr) {
        engine::Log::warning(fmt::format("ModelManager: there is no product {}", index));
        return;
    }
    // A record with a size above 0 goes to ShowModel even offline; one with size 0 does so only
    // with a connection, and otherwise gets its picture.
    if (info->size > 0 || ConnectionChecker::ConnectionStatus()) {
        ShowModel(index);
    } else {
        ShowPlaceholderImage(index);
    }
}

// Ignores a request for the index already shown. CurrentIndex keeps its old value during the
// download, until InstantiateModel copies tempIndex into it.
void ModelManager::ShowModel(int index) {
    if (isLoadingModel || index == CurrentIndex) {
        return;
    }
    const ModelInfo* info = record(index);
    if (info == nullptr) {
        return;
    }
    destroyActiveModel();
    OnModelLoadStart.raise();
    startRoutine(LoadingAssetBundle(*info));
    tempIndex = index;
    if (cameraOrbit != nullptr) {
        cameraOrbit->AllowOrbit(true);
    }
}

// The record is taken by value, so the routine owns its copy while suspended, whatever happens to
// modelData meanwhile.
engine::Routine ModelManager::LoadingAssetBundle(ModelInfo model) {
    if (auto* loader = AssetBundleAPI::Instance()) {
        loader->DownloadAssetBundle(model);
    }
    if (placeholderImage != nullptr) {
        placeholderImage->setActive(false);
    }
    co_await engine::nextFrame();
}

// The caller must set OrbitScale first, since it is applied here. Without an IsolationObject the
// model keeps its own position and rotation and gets only the scale.
void ModelManager::place(engine::Node& model) {
    if (auto* it = model.getComponent<IsolationObject>()) {
        model.transform.setLocalPosition(it->startPosition);
        model.transform.setLocalRotation(engine::math::euler(it->startRotation));
    } else {
        engine::Log::error("ModelManager: the model " + model.name + " has no IsolationObject on its root");
    }
    model.transform.setLocalScale(OrbitScale);
}

// Overwrites ActiveModel without destroying the previous one, relying on ShowModel to have done
// that. If the archive yields no model, CurrentIndex stays as it was, so the same product can be
// requested again.
void ModelManager::InstantiateModel(const ModelInfo& /*modelInfo*/, int /*version*/, bool /*now*/,
                                    engine::ModelArchive& archive) {
    isLoadingModel = true;
    EventManager::SendDataEvent(EventType::ModelData, EventStatus::Initialize, true, "");
    engine::Node* model = nullptr;
    if (!archive.assetNames().empty()) {
        model = archive.loadAsset(archive.assetNames().front(), app().components());
    }
    if (model == nullptr) {
        engine::Log::error("ModelManager: the loaded archive has no model to show");
        isLoadingModel = false;
        return;
    }
    OrbitScale = model->transform.localScale();
    ActiveModel = engine::Node::instantiate(*model, modelParent);
    place(*ActiveModel);
    // Cleared before the events are raised, because a handler that calls ShowModel or
    // ShowSatellite would otherwise be turned away.
    isLoadingModel = false;
    OnModelChanged.raise(ActiveModel);
    OnModelLoadEnded.raise(ActiveModel);
    if (ActiveModel != nullptr) {
        // In AR the model stays hidden until the placement shows it.
        ActiveModel->setActive(CameraManager::OrbitViewShown());
    }
    if (placeholderImage != nullptr) {
        placeholderImage->setActive(false);
    }
    // Set only after the events, so their handlers still see the previous CurrentIndex.
    CurrentIndex = tempIndex;
}

void ModelManager::ShowPlaceholderImage(int index) {
    const ModelInfo* info = record(index);
    if (info == nullptr) {
        return;
    }
    const std::string assetName = info->assetName;
    // For the index already shown, only the event at the end is sent again.
    if (index != CurrentIndex) {
        destroyActiveModel();
        ViewerSurroundings::of(app()).selectOrbitView();
        std::shared_ptr<engine::Texture> texture;
        // picturePath only decides whether a picture is tried; loadPicture builds the actual path
        // from the chosen folder and the asset name.
        if (!info->picturePath.empty()) {
            texture = loadPicture(*info);
        }
        if (texture == nullptr && DataHandler::Instance() != nullptr) {
            texture = DataHandler::Instance()->placeholderTexture;
        }
        if (offline3DImg != nullptr) {
            offline3DImg->texture = texture;
        }
        if (placeholderImage != nullptr) {
            placeholderImage->setActive(true);
            if (auto* rect = placeholderImage->getComponent<engine::ui::RectTransform>();
                rect != nullptr && texture != nullptr && texture->width() > 0) {
                const auto w = static_cast<float>(texture->width());
                const auto h = static_cast<float>(texture->height());
                rect->setSizeDelta({w, h});
                // The width becomes 1 and the height follows the picture's proportions: 800 by 600
                // gives 1 by 0.75. The width check above keeps zero out of the division.
                rect->setSizeDelta({1.0f, h / w});
            }
        }
        // From here on ShowModel treats this product as current and ignores it; ReshowModel gets
        // past that by resetting the index.
        CurrentIndex = index;
        if (cameraOrbit != nullptr) {
            cameraOrbit->AllowOrbit(false);
        }
    }
    EventManager::SendDataEvent(EventType::ImageData, EventStatus::Response, true, assetName);
}

// The index is reset first because ShowModel returns early for the current one. The connection is
// not checked here, unlike in SetupModel.
void ModelManager::ReshowModel() {
    if (CurrentIndex == -1 || isLoadingModel) {
        return;
    }
    const int index = CurrentIndex;
    CurrentIndex = -1;
    ShowModel(index);
}

// Null announces the current model again, and handlers may receive null if there is none.
// Otherwise only the node's name is used: "Dish" loads "Models/Satellites/Dish" with the default
// path.
void ModelManager::ShowSatellite(engine::Node* go) {
    if (isLoadingModel) {
        return;
    }
    if (go == nullptr) {
        EventManager::SendDataEvent(EventType::ModelData, EventStatus::Initialize, true, "");
        OnModelChanged.raise(ActiveModel);
        return;
    }
    destroyActiveModel();
    startRoutine(LoadingModel(
        engine::Resources::loadAsync<engine::Node>(modelPathInResources + "Satellites/" + go->name)));
}

// Holding the request by shared pointer keeps it alive across the frames spent waiting.
// isLoadingModel stays set throughout, so each way out has to clear it, or later model requests
// would be ignored.
engine::Routine ModelManager::LoadingModel(std::shared_ptr<engine::ResourceRequest<engine::Node>> request) {
    isLoadingModel = true;
    EventManager::SendDataEvent(EventType::ModelData, EventStatus::Initialize, true, "");
    while (request != nullptr && !request->isDone) {
        co_await engine::nextFrame();
    }
    if (request == nullptr || request->asset == nullptr) {
        engine::Log::error("ModelManager: the satellite model is missing from the built-in resources");
        isLoadingModel = false;
        co_return;
    }
    ActiveModel = engine::Node::instantiate(*request->asset, modelParent);
    OrbitScale = ActiveModel->transform.localScale();
    engine::Log::info(
        fmt::format("Scale is ({:.1f}, {:.1f}, {:.1f})", OrbitScale.x, OrbitScale.y, OrbitScale.z));
    place(*ActiveModel);
    isLoadingModel = false;
    OnModelChanged.raise(ActiveModel);
    EventManager::SendDataEvent(EventType::ModelData, EventStatus::Response, true, "");
    OnModelLoadEnded.raise(ActiveModel);
    // Checked again because the event handlers above may have cleared ActiveModel.
    if (ActiveModel != nullptr) {
        ActiveModel->setActive(CameraManager::OrbitViewShown());
    }
}

// Lets the same product be loaded again after the cache is cleared. The model on screen stays, but
// ReshowModel does nothing until an index is set again.
void ModelManager::ClearCurrentIndex() {
    CurrentIndex = -1;
}

// Only the change to orbit mode matters: it shows a model that was hidden for AR and puts it back
// at the origin, keeping its rotation and scale.
void ModelManager::OnCameraUpdate(CameraMode mode) {
    if (mode == CameraMode::orbit && ActiveModel != nullptr) {
        ActiveModel->setActive(true);
        ActiveModel->transform.setPosition(engine::Vec3(0.0f));
    }
}

// A new node or component pointer field needs its own line here, or a copy would go on referring
// to the original's objects.
void ModelManager::remapReferences(const engine::CloneMap& map) {
    map.remap(ActiveModel);
    map.remap(cameraOrbit);
    map.remap(placeholderImage);
    map.remap(modelParent);
    map.remap(offline3DImg);
}

} // namespace app
