#include "app/screens/UIStartView.h"

#include "app/content/UILoading.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/viewer/CameraManager.h"
#include "app/viewer/ModelManager.h"
#include "engine/core/Node.h"

namespace app {

namespace {
using Handler = void (UIStartView::*)(engine::Node*);
constexpr Handler SELECTED = &UIStartView::OnSelectedProduct;
} // namespace

void UIStartView::subscribe() {
    if (auto* models = ModelManager::Instance()) {
        models->OnModelChanged.add(this, SELECTED);
    }
}

void UIStartView::unsubscribe() {
    if (auto* models = ModelManager::Instance()) {
        models->OnModelChanged.remove(this, SELECTED);
    }
}

void UIStartView::Init() {
    subscribe();
    if (loader != nullptr) {
        loader->StopLoading();
    }
    if (preChoiceObject != nullptr) {
        preChoiceObject->setActive(true);
    }
    if (postChoiceObject != nullptr) {
        postChoiceObject->setActive(false);
    }
}

void UIStartView::OnSelectedProduct(engine::Node*) {
    OnSelectedProduct();
}

void UIStartView::OnSelectedProduct() {
    unsubscribe();
    if (productView == nullptr) {
        return;
    }
    auto* cameras = CameraManager::Instance();
    if (cameras == nullptr || cameras->IsInOrbitMode()) {
        productView->ShowOrbitMode();
    } else {
        productView->ShowARMode();
    }
}

void UIStartView::OnSelectedAR() {
    if (preChoiceObject != nullptr) {
        preChoiceObject->setActive(false);
    }
    if (postChoiceObject != nullptr) {
        postChoiceObject->setActive(true);
    }
    if (loader != nullptr) {
        loader->StartLoading();
    }
    unsubscribe();
}

void UIStartView::OnTrackingChanged(bool found) {
    if (found) {
        TrackingFound();
    }
}

void UIStartView::TrackingFound() {
    if (loader != nullptr) {
        loader->StopLoading();
    }
    unsubscribe();
    if (productView != nullptr) {
        productView->ShowARMode();
    }
    if (updateSelectors) {
        auto* models = ModelManager::Instance();
        updateSelectors(models != nullptr ? models->CurrentIndex : -1);
    }
}

void UIStartView::Cancel() {
    if (preChoiceObject != nullptr) {
        preChoiceObject->setActive(true);
    }
    if (postChoiceObject != nullptr) {
        postChoiceObject->setActive(false);
    }
    if (loader != nullptr) {
        loader->StopLoading();
    }
    subscribe();
}

void UIStartView::remapReferences(const engine::CloneMap& map) {
    map.remap(productView);
    map.remap(loader);
    map.remap(preChoiceObject);
    map.remap(postChoiceObject);
}

} // namespace app
