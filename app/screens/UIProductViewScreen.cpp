#include "app/screens/UIProductViewScreen.h"

#include "app/content/UILoading.h"
#include "app/screens/UIStartView.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Node.h"

namespace app {

void UIProductViewScreen::awake() {
    Instance.publish(*this);
}

void UIProductViewScreen::onDestroy() {
    Instance.withdraw(*this);
}

void UIProductViewScreen::Init() {
    if (isInitialized) {
        return;
    }
    UIScreen::Init();
    stopIndicators();
    showWorkingView();
    if (auto* models = ModelManager::Instance()) {
        mModelChanged = models->OnModelChanged.connect(this, &UIProductViewScreen::OnModelChangedCallback);
    }
    mDataEvents = EventManager::OnDataStatusEvent.connect(this, &UIProductViewScreen::InitiateLoad);
    isInitialized = true;
}

void UIProductViewScreen::showWorkingView() {
    if (startView != nullptr) {
        startView->setActive(false);
    }
    if (activeView != nullptr) {
        activeView->setActive(true);
    }
}

void UIProductViewScreen::stopIndicators() {
    for (UILoading* indicator : {loadingUI, downloadingUI}) {
        if (indicator != nullptr) {
            indicator->node().setActive(false);
            indicator->StopLoading();
        }
    }
}

void UIProductViewScreen::OnShowStart() {
    showWorkingView();
    if (startView != nullptr) {
        if (auto* start = startView->getComponent<UIStartView>()) {
            start->Init();
        }
    }
}

void UIProductViewScreen::ShowARMode() {
    showWorkingView();
    ToggleCameraMode(false);
}

void UIProductViewScreen::ShowOrbitMode() {
    showWorkingView();
    ToggleCameraMode(true);
}

void UIProductViewScreen::ToggleCameraMode(bool toggle) {
    if (auto* cameras = CameraManager::Instance()) {
        cameras->ToggleCameraSettings(toggle ? CameraMode::orbit : CameraMode::ar, true);
    }
}

void UIProductViewScreen::OnModelChangedCallback(engine::Node* model) {
    stopIndicators();
    OnModelChanged.raise(model);
}

void UIProductViewScreen::InitiateLoad(EventType type, EventStatus state, bool isSuccess,
                                       const std::string&) {
    UILoading* indicator = nullptr;
    if (type == EventType::ModelData) {
        indicator = loadingUI;
    } else if (type == EventType::AssetbundleData) {
        indicator = downloadingUI;
    }
    if (indicator == nullptr) {
        return;
    }
    if (state == EventStatus::Initialize) {
        indicator->node().setActive(true);
        indicator->StartLoading();
    } else if (!isSuccess) {
        // A load that failed brings no model change, which would otherwise be the only thing to stop it.
        indicator->node().setActive(false);
        indicator->StopLoading();
    }
}

void UIProductViewScreen::remapReferences(const engine::CloneMap& map) {
    UIScreen::remapReferences(map);
    map.remap(loadingUI);
    map.remap(downloadingUI);
    map.remap(activeView);
    map.remap(startView);
}

} // namespace app
