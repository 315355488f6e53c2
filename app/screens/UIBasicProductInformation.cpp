/*
 * Follows the product view's model changes: for each model that is not null it looks up the
 * ProductInformation, keeps it as a weak reference, and sets the page button and the description
 * label from it. A press on the button reads that reference again and asks the UIManager for the
 * product's web page. The subscription is tried in awake and again in start, and the first try
 * that finds the screen's Instance makes it.
 */
#include "app/screens/UIBasicProductInformation.h"

#include "app/screens/UIManager.h"
#include "app/screens/UIProductViewScreen.h"
#include "app/simulation/SatelliteInfoWindow.h"
#include "app/viewer/ProductInformation.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace app {

void UIBasicProductInformation::awake() {
    subscribe();
}

// The screen publishes itself when it awakens; a component made before it listens from its first start.
void UIBasicProductInformation::start() {
    subscribe();
}

void UIBasicProductInformation::subscribe() {
    // Without this test start would connect again after awake had succeeded.
    if (mModelChanged.connected()) {
        return;
    }
    if (UIProductViewScreen* view = UIProductViewScreen::Instance) {
        mModelChanged = view->OnModelChanged.connect([this](engine::Node* m) { OnModelChanged(m); });
    }
}

void UIBasicProductInformation::OnModelChanged(engine::Node* model) {
    if (model == nullptr) {
        return;
    }
    auto* info = model->getComponent<ProductInformation>();
    // Stored before the null check, so a model without the component also drops the product of the
    // model before it.
    currentInformation = engine::Weak<ProductInformation>(info);
    if (info == nullptr) {
        return;
    }
    if (productInfoButton != nullptr) {
        productInfoButton->setActive(!info->productID.empty());
    }
    if (satInfo != nullptr) {
        satInfo->node().setActive(false);
    }
    if (productDetailsLabel != nullptr) {
        productDetailsLabel->text = info->productDetails;
    }
}

void UIBasicProductInformation::OnViewProductInformation() {
    ProductInformation* info = currentInformation.get();
    UIManager* hub = UIManager::Instance;
    if (info != nullptr && hub != nullptr) {
        hub->ShowWebView(WebPage::Product, info->productID);
    }
}

void UIBasicProductInformation::remapReferences(const engine::CloneMap& map) {
    map.remap(productNameLabel);
    map.remap(productInfoButton);
    map.remap(satInfo);
    map.remap(productDetailsLabel);
}

} // namespace app
